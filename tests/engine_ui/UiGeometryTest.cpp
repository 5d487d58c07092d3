// Canvas scaling and rectangle layout at several screen sizes.

#include "UiFixture.h"

namespace uitest {
namespace {

struct LayoutCase {
  const char* what;
  Vector2 screen;
  float match;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  // Pixels per canvas unit, so screenRect is canvasRect times this: in corner_half, x 860 becomes
  // 430 and width 200 becomes 100.
  float scale;
  Rect canvasRect;  // canvas units, from the canvas's bottom-left corner
  Rect screenRect;  // pixels
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class UiLayoutTable : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UiLayoutTable, RectFollowsAnchorsPivotAndScreen) {
  const LayoutCase& c = GetParam();
  canvas->matchWidthOrHeight = c.match;
  GameObject& o = world.CreateGameObject("Element", canvasObject->transform());
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = c.anchorMin;
  rt.anchorMax = c.anchorMax;
  rt.pivot = c.pivot;
  rt.sizeDelta = c.sizeDelta;
  rt.SetAnchoredPosition(c.anchoredPosition);
  (void)rt.ScreenRect();  // laid out at the reference screen first: the element must follow the change

  // No frame is run after the change, so the reads below must notice by themselves that the
  // earlier layout is out of date.
  SetScreen(c.screen.x, c.screen.y);
  EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
  ExpectRectNear(rt.CanvasRect(), c.canvasRect);
  ExpectRectNear(rt.ScreenRect(), c.screenRect);
  // The world centre is in pixels and is compared with the screen rectangle; CanvasCenter below
  // gives the same point in canvas units.
  const Vector3 centre = rt.WorldCenter();
  EXPECT_NEAR(centre.x, c.screenRect.center().x, 1e-3f);
  EXPECT_NEAR(centre.y, c.screenRect.center().y, 1e-3f);
  EXPECT_NEAR(rt.CanvasCenter().x, c.canvasRect.center().x, 1e-3f);
  EXPECT_NEAR(rt.CanvasCenter().y, c.canvasRect.center().y, 1e-3f);
  // A new screen size moves the rectangle but must leave the stored offset from the anchor as it
  // was.
  EXPECT_EQ(rt.anchoredPosition(), c.anchoredPosition);
  EXPECT_NEAR(rt.rect().width, c.canvasRect.width, 1e-3f);
}

// In corner_reference the anchor is (1080, 1920), the offset takes it to (1060, 1890), and a pivot
// of (1, 1) puts the top right corner there, so the rectangle starts at (860, 1790). In the
// stretch cases the size is added to the anchor span: 1080 - 40 = 1040 wide. A match of 0.5 at
// 1920 x 1080 balances the ratios 1.7778 and 0.5625 to a scale of 1.
INSTANTIATE_TEST_SUITE_P(
    UiGeometry, UiLayoutTable,
    ::testing::Values(
        LayoutCase{"corner_reference", {1080, 1920}, 0, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30}, 1,
                   {860, 1790, 200, 100}, {860, 1790, 200, 100}},
        LayoutCase{"corner_half", {540, 960}, 0, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30}, 0.5f,
                   {860, 1790, 200, 100}, {430, 895, 100, 50}},
        LayoutCase{"corner_wide_match_half", {1920, 1080}, 0.5f, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30}, 1,
                   {1700, 950, 200, 100}, {1700, 950, 200, 100}},
        LayoutCase{"stretch_reference", {1080, 1920}, 0, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-40, 0}, {0, 0}, 1,
                   {20, 0, 1040, 960}, {20, 0, 1040, 960}},
        LayoutCase{"stretch_half", {540, 960}, 0, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-40, 0}, {0, 0}, 0.5f,
                   {20, 0, 1040, 960}, {10, 0, 520, 480}},
        LayoutCase{"stretch_wide_match_half", {1920, 1080}, 0.5f, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-40, 0}, {0, 0}, 1,
                   {20, 0, 1880, 540}, {20, 0, 1880, 540}},
        // Matching the width on a landscape screen shrinks the canvas to 1080 x 607.5 units.
        LayoutCase{"centre_wide_match_width", {1920, 1080}, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {10, 20},
                   1920.0f / 1080.0f, {550, 323.75f, 100, 50},
                   {977.7778f, 575.5556f, 177.7778f, 88.8889f}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.what); });

TEST_F(UiFixture, NestedRectanglesResolveAgainstTheirParent) {
  GameObject& panel = world.CreateGameObject("Panel", canvasObject->transform());
  auto& prt = panel.AddComponent<RectTransform>();
  prt.anchorMin = {0, 0};
  prt.anchorMax = {1, 1};
  prt.sizeDelta = {-100, -100};  // a 50-unit margin all round
  GameObject& child = world.CreateGameObject("Child", panel.transform());
  auto& crt = child.AddComponent<RectTransform>();
  crt.anchorMin = crt.anchorMax = {0, 1};
  crt.pivot = {0, 1};
  crt.sizeDelta = {50, 50};
  crt.SetAnchoredPosition({10, -10});

  ExpectRectNear(prt.CanvasRect(), {50, 50, 980, 1820});
  // The panel's top left corner is (50, 1870). The offset moves the child's top left corner to
  // (60, 1860), and its height of 50 puts the bottom at 1810.
  ExpectRectNear(crt.CanvasRect(), {60, 1810, 50, 50});
  SetScreen(540, 960);
  ExpectRectNear(crt.ScreenRect(), {30, 905, 25, 25});
}

TEST_F(UiFixture, AMovedTransformWinsOverTheAnchoredPosition) {
  GameObject& o = world.CreateGameObject("Icon", canvasObject->transform());
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {1, 1};
  rt.sizeDelta = {100, 100};
  rt.SetAnchoredPosition({-100, -100});
  // The pivot is left at its default, the centre: the offset puts the centre at (980, 1820), and
  // half the size is taken off to reach the corner.
  ExpectRectNear(rt.ScreenRect(), {930, 1770, 100, 100});

  // A tween moving the object in world space (pixels under a canvas).
  o.transform().SetPosition({200, 300, 0});
  ExpectRectNear(rt.ScreenRect(), {150, 250, 100, 100});
  // The offset is worked out again from the new position, (-880, -1620) from the top right anchor,
  // so the two never disagree.
  EXPECT_EQ(rt.anchoredPosition(), Vector2(200 - 1080, 300 - 1920));

  // From there on it keeps its new place relative to its corner anchor when the screen changes.
  SetScreen(540, 960);
  // The centre stays at (200, 300) in canvas units, which is (100, 150) in pixels at half scale,
  // with a size of 50.
  ExpectRectNear(rt.ScreenRect(), {75, 125, 50, 50});
}

TEST_F(UiFixture, ScreenPointsConvertIntoLocalSpaceWithScaleAndRotation) {
  GameObject& o = world.CreateGameObject("Target", canvasObject->transform());
  auto& rt = o.AddComponent<RectTransform>();
  rt.sizeDelta = {200, 100};
  Vector2 local;
  // With default anchors and pivot the element is centred at (540, 960), and local points are
  // measured from there: 550 - 540 = 10.
  ASSERT_TRUE(rt.ScreenPointToLocalPoint({550, 970}, local));
  EXPECT_NEAR(local.x, 10, 1e-3f);
  EXPECT_NEAR(local.y, 10, 1e-3f);

  SetScreen(540, 960);
  // The offset is now 5 pixels, and dividing by the scale of 0.5 gives the same 10 units.
  ASSERT_TRUE(rt.ScreenPointToLocalPoint({275, 485}, local));
  EXPECT_NEAR(local.x, 10, 1e-3f);
  EXPECT_NEAR(local.y, 10, 1e-3f);

  // A punch-scaled element is hit where it is drawn; scaled to nothing it cannot be hit.
  SetScreen(1080, 1920);
  // The point is 150 to the right of the centre. Half the width is 100 at first, so it misses;
  // doubled to 200, it hits.
  EXPECT_FALSE(rt.ContainsScreenPoint({540 + 150, 960}));
  o.transform().SetLocalScale({2, 2, 1});
  EXPECT_TRUE(rt.ContainsScreenPoint({540 + 150, 960}));
  ExpectRectNear(rt.ScreenRect(), {340, 860, 400, 200});
  o.transform().SetLocalScale({0, 0, 1});
  // A scale of zero cannot be inverted, so the conversion reports failure instead of giving a
  // point.
  EXPECT_FALSE(rt.ScreenPointToLocalPoint({540, 960}, local));
  EXPECT_FALSE(rt.ContainsScreenPoint({540, 960}));

  o.transform().SetLocalScale({1, 1, 1});
  o.transform().SetLocalEulerAngles({0, 0, 90});
  // Turned by 90 degrees the element is 100 wide and 200 high, so 90 above the centre is inside
  // and 90 to the right is not. ScreenRect gives the upright box around the turned shape.
  EXPECT_TRUE(rt.ContainsScreenPoint({540, 960 + 90}));
  EXPECT_FALSE(rt.ContainsScreenPoint({540 + 90, 960}));
  ExpectRectNear(rt.ScreenRect(), {490, 860, 100, 200});
}

TEST_F(UiFixture, AnInstantiatedTemplateKeepsItsAnchoredPlaceUnderTheNewParent) {
  GameObject& row = world.CreateTemplate("Row");
  auto& trt = row.AddComponent<RectTransform>();
  // The template has no parent yet, so this corner only gets a place once the copy hangs under the
  // canvas: the top right of the copy then lies at (1070, 1910).
  trt.anchorMin = trt.anchorMax = {1, 1};
  trt.pivot = {1, 1};
  trt.sizeDelta = {300, 80};
  trt.SetAnchoredPosition({-10, -10});

  GameObject& copy = world.Instantiate(row, &canvasObject->transform());
  auto* rt = copy.GetComponent<RectTransform>();
  ASSERT_NE(rt, nullptr);
  ExpectRectNear(rt->CanvasRect(), {1080 - 310, 1920 - 90, 300, 80});
}

TEST_F(UiFixture, TheCanvasPlacesItselfOverTheScreen) {
  // A position set by hand does not last: the canvas overwrites it when it fits itself to the
  // screen.
  canvasObject->transform().SetLocalPosition({5, 5, 5});
  SetScreen(540, 960);
  // The size is in canvas units, 540 / 0.5 by 960 / 0.5, so it is unchanged while the transform
  // takes the scale of 0.5.
  EXPECT_EQ(canvas->size(), Vector2(1080, 1920));
  auto* rt = canvasObject->GetComponent<RectTransform>();
  ExpectRectNear(rt->ScreenRect(), {0, 0, 540, 960});
  EXPECT_EQ(canvasObject->transform().localScale(), Vector3(0.5f, 0.5f, 1));

  // Created only now, so the count covers just the warning for the empty screen. No scale can be
  // derived from a size of zero, so it falls back to 1.
  LogCapture log;
  SetScreen(0, 0);  // a minimised window
  EXPECT_EQ(canvas->scaleFactor(), 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Canvas: 'Canvas'"));
}

}  // namespace
}  // namespace uitest

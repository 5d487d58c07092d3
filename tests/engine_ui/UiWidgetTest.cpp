// Sliders, listener lists, images and layout groups.

#include <cmath>
#include <limits>

#include "UiFixture.h"

namespace uitest {
namespace {

// Checks widget behaviour through public calls and the values or log lines they leave. Slider
// tests set a range, then a value, and read back the clamped value, the normalized value and the
// fill. Event and image tests cover call order and clamping on read. The layout tests share one
// fixture: Group makes the container and stores it in content, Slot adds children under it, and a
// frame or Apply places them before At reads their local positions.
struct SliderCase {
  const char* what;
  float min, max;
  bool wholeNumbers;
  float set;
  float expectValue, expectNormalized;
};
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.what; }

class UiSliderTable : public UiFixture, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(UiSliderTable, TheValueStaysInsideTheRange) {
  const SliderCase& c = GetParam();
  Slider& s = world.CreateGameObject("Slider", canvasObject->transform()).AddComponent<Slider>();
  s.wholeNumbers = c.wholeNumbers;
  s.SetMinValue(c.min);
  // The value goes in last, so it meets the final range and the rounding flag. For offset_range,
  // 12.5 in 10..20 normalizes to (12.5 - 10) / 10 = 0.25.
  s.SetMaxValue(c.max);
  s.SetValue(c.set);
  EXPECT_FLOAT_EQ(s.value(), c.expectValue);
  EXPECT_FLOAT_EQ(s.normalizedValue(), c.expectNormalized);
}

// In empty_range min equals max, so the normalized value cannot come from a division by the range;
// 0 is expected.
INSTANTIATE_TEST_SUITE_P(
    UiWidget, UiSliderTable,
    ::testing::Values(SliderCase{"coins_over_price", 0, 3, false, 500, 3, 1},
                      SliderCase{"below_min", 0, 3, false, -2, 0, 0},
                      SliderCase{"inside", 0, 10, false, 4, 4, 0.4f},
                      SliderCase{"offset_range", 10, 20, false, 12.5f, 12.5f, 0.25f},
                      SliderCase{"empty_range", 5, 5, false, 7, 5, 0},
                      SliderCase{"whole_numbers", 0, 10, true, 3.6f, 4, 0.4f},
                      SliderCase{"infinite_clamps", 0, 1, false, std::numeric_limits<float>::infinity(), 1, 1}),
    [](const ::testing::TestParamInfo<SliderCase>& info) { return std::string(info.param.what); });

TEST_F(UiFixture, ASliderReclampsWhenItsRangeChangesAndDrivesItsFill) {
  GameObject& bar = Panel("Bar", canvasObject->transform(), {0, 0, 400, 40});
  Slider& s = bar.AddComponent<Slider>();
  GameObject& fillObject = Panel("Fill", bar.transform(), {0, 0, 0, 0});
  auto& fill = *fillObject.GetComponent<RectTransform>();
  // Anchors spanning the whole parent with no size of its own make the fill cover exactly the
  // anchor fraction the slider writes.
  fill.anchorMin = {0, 0};
  fill.anchorMax = {1, 1};
  s.fillRect = &fill;

  s.SetMaxValue(10);
  s.SetValue(8);
  s.SetMaxValue(3);  // the upgrade price drops under the coins: full
  EXPECT_FLOAT_EQ(s.value(), 3);
  s.SetMaxValue(10);  // and stays at 3 when the range grows again
  EXPECT_FLOAT_EQ(s.value(), 3);
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.3f);
  EXPECT_FLOAT_EQ(fill.anchorMin.x, 0);
  // 3 of 10 is 0.3 of the 400-wide bar, hence 120.
  ExpectRectNear(fill.ScreenRect(), {0, 0, 120, 40});

  // Right to left, the fill keeps its right edge at 1 and moves the left one: 1 - 0.25 = 0.75.
  s.direction = Slider::Direction::RightToLeft;
  s.SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(s.value(), 2.5f);
  EXPECT_FLOAT_EQ(fill.anchorMin.x, 0.75f);
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 1);

  // A filled image as the fill gets the fraction as its fill amount instead.
  Image& image = fillObject.AddComponent<Image>();
  image.type = Image::Type::Filled;
  image.fillMethod = Image::FillMethod::Horizontal;
  s.SetValue(5);
  EXPECT_FLOAT_EQ(image.fillAmount, 0.5f);

  LogCapture log;
  // NaN compares false with both bounds, so a range comparison alone would not catch it. The last
  // value must survive, and the log must name the object.
  s.SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(s.value(), 5);
  EXPECT_TRUE(log.Contains("Slider: 'Bar'"));
}

TEST(UiWidget, RemoveAllListenersKeepsTheSceneListeners) {
  std::vector<std::string> calls;
  UiEvent e;
  e.AddPersistentListener([&] { calls.push_back("scene"); });
  const ListenerId first = e.AddListener([&] { calls.push_back("code1"); });
  e.AddListener([&] { calls.push_back("code2"); });
  e.AddPersistentListener([&] { calls.push_back("scene2"); });  // scene calls run before code-added ones
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "scene2", "code1", "code2"}));

  // An id is good for one removal; the second attempt finds nothing and reports false.
  EXPECT_TRUE(e.RemoveListener(first));
  EXPECT_FALSE(e.RemoveListener(first));
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "scene2", "code2"}));

  e.RemoveAllListeners();
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"scene", "scene2"}));
  EXPECT_EQ(e.listenerCount(), 0);
  EXPECT_EQ(e.persistentCount(), 2);

  LogCapture log;
  // A null callback is refused with one warning, and id 0 stands for nothing registered.
  EXPECT_EQ(e.AddListener(nullptr), 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(UiWidget, AFilledImageClampsWhatItShows) {
  World world;
  GameObject& o = world.CreateGameObject("Fill");
  o.AddComponent<RectTransform>();
  Image& image = o.AddComponent<Image>();
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}};
  // The raw amount is assigned unchecked and limited when read, with NaN read as empty.
  for (auto [set, shown] : cases) {
    image.fillAmount = set;
    EXPECT_FLOAT_EQ(image.ClampedFillAmount(), shown) << set;
  }
}

TEST(UiWidget, AGraphicWithoutRectangleSaysSo) {
  World world;
  LogCapture log;
  // No frame runs here, so the warning has to come from adding the component or setting its text.
  world.CreateGameObject("Loose").AddComponent<Text>().SetText("hi");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Text: 'Loose' has no RectTransform; it is neither drawn nor hit"));
}

// ---- Layout groups ----

class UiLayoutGroupTest : public UiFixture {
 protected:
  // A 400 x 1000 group centred on the canvas, so its top-left corner is at local (-200, 500).
  LayoutGroup& Group(LayoutGroup::Kind kind) {
    GameObject& o = world.CreateGameObject("Content", canvasObject->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = {400, 1000};
    content = &o;
    LayoutGroup& g = o.AddComponent<LayoutGroup>();
    g.kind = kind;
    return g;
  }
  // Group must have run first, because the new object is parented to content.
  GameObject& Slot(Vector2 size) {
    GameObject& o = world.CreateGameObject("Slot", content->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    return o;
  }
  // The position is that of the child's pivot, relative to the container's pivot at its centre, so
  // expected values add half a child's size to its edge.
  static Vector2 At(const GameObject& o) {
    const Vector3 p = o.transform().localPosition();
    return {p.x, p.y};
  }
  // Null until Group runs; a later Group call replaces it.
  GameObject* content = nullptr;
};

TEST_F(UiLayoutGroupTest, AColumnStacksActiveChildrenFromTheTop) {
  LayoutGroup& g = Group(LayoutGroup::Kind::Vertical);
  g.padding = {20, 0, 10, 0};
  g.spacing = {0, 5};
  GameObject& a = Slot({100, 50});
  GameObject& hidden = Slot({100, 50});
  GameObject& b = Slot({100, 50});
  hidden.SetActive(false);
  world.RunFrames(1);  // laid out after Update
  EXPECT_EQ(At(a), Vector2(-200 + 20 + 50, 500 - 10 - 25));
  // The inactive child takes neither height nor a gap: b comes straight after a, at 410.
  EXPECT_EQ(At(b), Vector2(-200 + 20 + 50, 500 - 10 - 50 - 5 - 25));

  // Activation alone must lead to a new layout on the next frame. The child takes 410 and pushes b
  // down by 50 + 5.
  hidden.SetActive(true);
  world.RunFrames(1);
  EXPECT_EQ(At(hidden), Vector2(-130, 410));
  EXPECT_EQ(At(b), Vector2(-130, 355));
  EXPECT_EQ(g.contentSize(), Vector2(120, 10 + 3 * 50 + 2 * 5));
}

TEST_F(UiLayoutGroupTest, ARowCentresItsChildrenInBothAxes) {
  LayoutGroup& g = Group(LayoutGroup::Kind::Horizontal);
  content->GetComponent<RectTransform>()->sizeDelta = {400, 200};
  g.childAlignment = TextAnchor::MiddleCenter;
  g.spacing = {20, 0};
  GameObject& a = Slot({100, 50});
  GameObject& b = Slot({60, 30});
  g.Apply();
  // The row is 180 wide, so it starts 110 in from the left edge at -200.
  EXPECT_EQ(At(a), Vector2(-40, 0));
  // a spans -90 to 10, then comes the gap of 20, so b starts at 30 and its centre is at 60. Both
  // sit at y 0 despite their different heights.
  EXPECT_EQ(At(b), Vector2(60, 0));
}

TEST_F(UiLayoutGroupTest, AGridFillsRowsAndSizesItsCells) {
  LayoutGroup& g = Group(LayoutGroup::Kind::Grid);
  g.cellSize = {100, 100};
  g.spacing = {10, 10};
  std::vector<GameObject*> slots;
  for (int i = 0; i < 5; ++i) slots.push_back(&Slot({30, 30}));
  // A corner pivot shows that placement allows for each child's own pivot.
  slots[4]->GetComponent<RectTransform>()->pivot = {0, 0};
  g.Apply();
  // (400 + 10) / 110 gives three columns.
  EXPECT_EQ(At(*slots[0]), Vector2(-150, 450));
  EXPECT_EQ(At(*slots[2]), Vector2(-150 + 220, 450));
  EXPECT_EQ(At(*slots[3]), Vector2(-150, 340));
  // Fifth of three per row is row two, column two: left edge -90, bottom edge 290.
  EXPECT_EQ(At(*slots[4]), Vector2(-200 + 110, 500 - 110 - 100));  // its pivot is its bottom-left corner
  EXPECT_EQ(slots[0]->GetComponent<RectTransform>()->sizeDelta, Vector2(100, 100));

  g.constraint = LayoutGroup::Constraint::FixedColumnCount;
  g.constraintCount = 2;
  g.fitContentSize = true;
  g.Apply();
  // Three rows of two: the content shrinks to 320 high about its centre, so its top is at 160.
  EXPECT_EQ(content->GetComponent<RectTransform>()->rect().height, 3 * 100 + 2 * 10);
  // The x of -150 also shows that fitting leaves the width at 400; a container shrunk to two
  // columns would start further right.
  EXPECT_EQ(At(*slots[2]), Vector2(-150, 160 - 110 - 50));
  EXPECT_EQ(At(*slots[1]), Vector2(-150 + 110, 160 - 50));
}

}  // namespace
}  // namespace uitest

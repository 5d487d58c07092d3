// A panel fitted to the safe area stays clear of a phone's notch and home bar, on the safe area the
// windowed host reports for --notch.

#include <gtest/gtest.h>

#include "../engine_ui/UiFixture.h"
#include "engine/Log.h"
#include "game/util/SafeArea.h"
#include "host/Host.h"

namespace {

using namespace uitest;

class SafeAreaTest : public UiFixture {
 protected:
  // A full-screen panel (stretched anchors, zero offsets) that fits itself when it wakes.
  RectTransform& FittedPanel() {
    GameObject& panel = world.CreateGameObject("Panel", canvasObject->transform());
    auto& rect = panel.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    panel.AddComponent<game::SafeArea>();
    return rect;
  }
};

TEST_F(SafeAreaTest, APanelUnderANotchAndAboveAHomeBarCoversExactlyTheSafeArea) {
  struct Case {
    Vector2 screen;
    bool notch;
  };
  for (const Case& c : {Case{{1125, 2436}, true}, Case{{1080, 1920}, true}, Case{{1440, 3120}, true},
                        Case{{1080, 1920}, false}}) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + (c.notch ? " notch" : ""));
    world.input.screenSize = c.screen;
    world.input.safeArea = host::SafeAreaFor(c.screen, c.notch);
    RectTransform& panel = FittedPanel();

    const Rect safe = world.input.safeArea;
    EXPECT_NEAR(panel.anchorMin.x, 0.0f, 1e-6f);
    EXPECT_NEAR(panel.anchorMin.y, safe.y / c.screen.y, 1e-6f);
    EXPECT_NEAR(panel.anchorMax.x, 1.0f, 1e-6f);
    EXPECT_NEAR(panel.anchorMax.y, safe.yMax() / c.screen.y, 1e-6f);
    // What a player sees: the panel's drawn rectangle is the safe area, in pixels.
    ExpectRectNear(panel.ScreenRect(), safe, 0.05f);
    if (c.notch) {
      EXPECT_GT(panel.ScreenRect().y, 0.0f) << "clear of the home bar";
      EXPECT_LT(panel.ScreenRect().yMax(), c.screen.y) << "clear of the notch";
    } else {
      ExpectRectNear(panel.ScreenRect(), {0, 0, c.screen.x, c.screen.y}, 0.05f);
    }
  }
}

TEST_F(SafeAreaTest, SideCutOutsMoveBothAnchorsAndOffsetsStayAsAuthored) {
  // A phone on its side: the notch on the left, rounded corners on the right.
  world.input.screenSize = {2400, 1080};
  world.input.safeArea = {120, 40, 2400 - 120 - 60, 1080 - 40};
  GameObject& bar = world.CreateGameObject("TopBar", canvasObject->transform());
  auto& rect = bar.AddComponent<RectTransform>();
  rect.anchorMin = {0, 1};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {-20, 150};
  bar.AddComponent<game::SafeArea>();

  EXPECT_NEAR(rect.anchorMin.x, 120.0f / 2400, 1e-6f);
  EXPECT_NEAR(rect.anchorMin.y, 40.0f / 1080, 1e-6f);
  EXPECT_NEAR(rect.anchorMax.x, (2400.0f - 60) / 2400, 1e-6f);
  EXPECT_NEAR(rect.anchorMax.y, 1.0f, 1e-6f);
  EXPECT_EQ(rect.sizeDelta, Vector2(-20, 150));
}

TEST_F(SafeAreaTest, AnUnusableScreenKeepsThePanelWholeInsteadOfNaN) {
  Vector2 lo, hi;
  game::SafeArea::AnchorsFor({0, 0, 0, 0}, {0, 0}, lo, hi);
  EXPECT_EQ(lo, Vector2(0, 0));
  EXPECT_EQ(hi, Vector2(1, 1));

  world.input.screenSize = {0, 0};
  LogCapture log;
  GameObject& panel = world.CreateGameObject("Panel", canvasObject->transform());
  auto& rect = panel.AddComponent<RectTransform>();
  panel.AddComponent<game::SafeArea>();
  EXPECT_EQ(rect.anchorMin, Vector2(0, 0));
  EXPECT_EQ(rect.anchorMax, Vector2(1, 1));
  EXPECT_TRUE(log.Contains("SafeArea: screen size"));
}

}  // namespace

// The tutorial focus overlay: after pointing it at one element, only that element takes clicks,
// right up to its edges, and everything else on the screen is blocked.

#include <gtest/gtest.h>

#include "../engine_ui/UiFixture.h"
#include "engine/Log.h"
#include "game/util/attentionToTarget.h"

namespace {

using namespace uitest;

class AttentionToTargetTest : public UiFixture {
 protected:
  AttentionToTargetTest() {
    play = &MakeButton("Play", canvasObject->transform(), {200, 300, 160, 80}, playClicks);
    // Right next to Play, touching its right edge: the case a loose pinwheel gets wrong.
    shop = &MakeButton("Shop", canvasObject->transform(), {360, 300, 200, 80}, shopClicks);
    settings = &MakeButton("Settings", canvasObject->transform(), {800, 1700, 200, 120}, settingsClicks);
  }

  // The overlay as scenes author it: full screen, drawn above the menu, no graphic of its own, and
  // `blockers` children with a raycast image twice the screen's size each.
  game::attentionToTarget& MakeOverlay(int blockers = 4) {
    GameObject& overlay = world.CreateGameObject("Focus", canvasObject->transform());
    overlay.SetActive(false);
    auto& rect = overlay.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    for (int i = 0; i < blockers; ++i) {
      GameObject& b = world.CreateGameObject("Blocker" + std::to_string(i), overlay.transform());
      b.AddComponent<RectTransform>().sizeDelta = {2160, 3840};
      b.AddComponent<Image>().color = {0, 0, 0, 0.6f};
    }
    auto& focus = overlay.AddComponent<game::attentionToTarget>();
    overlay.SetActive(true);
    return focus;
  }

  RectTransform& RectOf(Button& b) { return *b.GetComponent<RectTransform>(); }

  // Taps at `p` and reports which of the three buttons took it ("" for none).
  std::string TapAt(Vector2 p) {
    const int before[3] = {playClicks, shopClicks, settingsClicks};
    Tap(p);
    if (playClicks != before[0]) return "Play";
    if (shopClicks != before[1]) return "Shop";
    if (settingsClicks != before[2]) return "Settings";
    return "";
  }

  int playClicks = 0, shopClicks = 0, settingsClicks = 0;
  Button* play = nullptr;
  Button* shop = nullptr;
  Button* settings = nullptr;
};

TEST_F(AttentionToTargetTest, OnlyTheTargetTakesClicksRightUpToItsEdges) {
  game::attentionToTarget& focus = MakeOverlay();
  ASSERT_EQ(focus.RaycastBlockers.size(), 4u);
  focus.setRaycastBlockerToTarget(RectOf(*play));

  EXPECT_EQ(TapAt({280, 340}), "Play");
  // Just inside each edge and each corner of Play's rectangle (200..360 x 300..380).
  for (Vector2 p : {Vector2{202, 340}, Vector2{358, 340}, Vector2{280, 302}, Vector2{280, 378}, Vector2{202, 302},
                    Vector2{358, 378}})
    EXPECT_EQ(TapAt(p), "Play") << p.x << "," << p.y;
  // Just outside every edge and corner: a blocker is there, whatever lies below.
  for (Vector2 p : {Vector2{197, 340}, Vector2{363, 340}, Vector2{280, 297}, Vector2{280, 383}, Vector2{197, 297},
                    Vector2{363, 383}, Vector2{197, 383}, Vector2{363, 297}})
    EXPECT_EQ(TapAt(p), "") << p.x << "," << p.y;
  EXPECT_EQ(TapAt({450, 340}), "") << "Shop sits under a blocker";
  EXPECT_EQ(TapAt({900, 1760}), "");
  // The pinwheel reaches every corner of the screen.
  for (Vector2 p : {Vector2{1, 1}, Vector2{1079, 1}, Vector2{1, 1919}, Vector2{1079, 1919}})
    EXPECT_TRUE(events().IsPointerOverUI(p)) << p.x << "," << p.y;
  EXPECT_EQ(playClicks, 7);
  EXPECT_EQ(shopClicks, 0);
  EXPECT_EQ(settingsClicks, 0);
}

TEST_F(AttentionToTargetTest, MovingTheFocusToAnotherTargetOpensOnlyThatOne) {
  game::attentionToTarget& focus = MakeOverlay();
  focus.setRaycastBlockerToTarget(RectOf(*play));
  focus.setRaycastBlockerToTarget(RectOf(*settings));
  EXPECT_EQ(TapAt({900, 1760}), "Settings");
  EXPECT_EQ(TapAt({280, 340}), "");
  focus.setRaycastBlockerToTarget(RectOf(*shop));
  EXPECT_EQ(TapAt({450, 340}), "Shop");
  EXPECT_EQ(TapAt({355, 340}), "") << "Play, just left of Shop's edge, stays blocked";
}

TEST_F(AttentionToTargetTest, FollowsTheTargetOnAScaledCanvas) {
  // A wider phone: the canvas scales its units to the screen, the hole follows.
  SetScreen(1440, 2560);
  game::attentionToTarget& focus = MakeOverlay();
  focus.setRaycastBlockerToTarget(RectOf(*settings));
  const Rect drawn = RectOf(*settings).ScreenRect();
  EXPECT_EQ(TapAt(drawn.center()), "Settings");
  EXPECT_EQ(TapAt({drawn.x - 3, drawn.center().y}), "");
  EXPECT_EQ(TapAt({drawn.center().x, drawn.yMax() + 3}), "");
}

TEST_F(AttentionToTargetTest, FewerBlockersAreMovedWithoutHarmAndTheShortfallIsReported) {
  LogCapture log;
  game::attentionToTarget& focus = MakeOverlay(3);
  EXPECT_TRUE(log.Contains("attentionToTarget: Focus has 3 blockers"));
  focus.setRaycastBlockerToTarget(RectOf(*play));
  EXPECT_EQ(TapAt({280, 340}), "Play");

  GameObject& loose = world.CreateGameObject("Loose");
  loose.AddComponent<RectTransform>();
  auto& outside = loose.AddComponent<game::attentionToTarget>();
  outside.setRaycastBlockerToTarget(RectOf(*play));
  EXPECT_TRUE(log.Has(LogLevel::Error, "attentionToTarget: Loose needs a RectTransform under a canvas"));
}

}  // namespace

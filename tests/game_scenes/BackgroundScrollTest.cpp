// The home screen's background pattern scrolls with game time and never runs out.

#include <gtest/gtest.h>

#include "../engine_ui/UiFixture.h"
#include "game/scenes/BackgroundScroll.h"

namespace {

using namespace uitest;

class BackgroundScrollTest : public UiFixture {
 protected:
  BackgroundScrollTest() {
    world.time.fixedStep = 1.0f / 60.0f;
    GameObject& background = Panel("Background", canvasObject->transform(), {0, 0, 1080, 1920});
    pattern = &background.AddComponent<RawImage>();
    pattern->uvRect = {0.25f, 0, 3, 5};
    scroll = &world.CreateGameObject("Scroll").AddComponent<game::BackgroundScroll>();
    scroll->pattern = Ref<RawImage>(pattern);
  }
  RawImage* pattern = nullptr;
  game::BackgroundScroll* scroll = nullptr;
};

TEST_F(BackgroundScrollTest, ATenthPerSecondMovesOneTextureWidthEveryTenSeconds) {
  scroll->offsetX = 0.1f;
  world.RunFrames(300);
  EXPECT_NEAR(pattern->uvRect.x, 0.75f, 1e-3f);
  EXPECT_EQ(pattern->uvRect.y, 0.0f);
  world.RunFrames(300);
  // A full width later the repeating pattern looks the same again.
  EXPECT_NEAR(pattern->uvRect.x, 0.25f, 1e-3f);
  EXPECT_EQ(pattern->uvRect.width, 3.0f);
  EXPECT_EQ(pattern->uvRect.height, 5.0f);
}

TEST_F(BackgroundScrollTest, BothDirectionsFollowScaledTimeAndStayWithinOneTexture) {
  scroll->offsetX = -0.3f;
  scroll->offsetY = 2.5f;
  world.time.timeScale = 0;
  world.RunFrames(60);
  EXPECT_NEAR(pattern->uvRect.x, 0.25f, 1e-6f) << "a paused game holds the pattern";
  world.time.timeScale = 1;
  world.RunFrames(60 * 60 * 20);  // twenty minutes on the menu
  for (float v : {pattern->uvRect.x, pattern->uvRect.y}) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 1.0f);
  }
  // 1200 s × -0.3 = -360 and 1200 s × 2.5 = 3000: whole widths, so the start again.
  EXPECT_NEAR(pattern->uvRect.x, 0.25f, 0.02f);
  EXPECT_NEAR(pattern->uvRect.y, 0.0f, 0.02f);
}

TEST_F(BackgroundScrollTest, AClampedTextureIsMovedWithoutWrapping) {
  pattern->wrap = TextureWrap::Clamp;
  scroll->offsetX = 0.1f;
  world.RunFrames(600);
  EXPECT_NEAR(pattern->uvRect.x, 1.25f, 1e-3f);
}

}  // namespace

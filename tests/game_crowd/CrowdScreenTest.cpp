/*
 * Boots the small crowd game and drives it through its screens: labels, start screen, tap to
 * start, failure panel and retry. Saved values and options must be set before Boot, which builds
 * the scenes from them. The tests then advance frames and read the HUD, the game state and the
 * pool.
 */
#include <gtest/gtest.h>

#include "CrowdWorld.h"

using engine::Vector3;
using game::UIManager;

namespace {
struct CrowdScreenTest : crowdtest::CrowdWorld {};
}  // namespace

TEST(UIManagerLabels, StageLabelIsZeroPaddedToTwoDigits) {
  EXPECT_EQ(UIManager::StageLabel(1), "Stage : 01");
  EXPECT_EQ(UIManager::StageLabel(7), "Stage : 07");
  EXPECT_EQ(UIManager::StageLabel(12), "Stage : 12");
  EXPECT_EQ(UIManager::StageLabel(123), "Stage : 123");
}

TEST_F(CrowdScreenTest, TheStartScreenShowsStageAndCoinsAndPulsesItsPromptUntilTheRunStarts) {
  SaveInt("stage", 7);
  SaveInt("coin", 1250);
  Boot();
  Frames(1);
  UIManager& ui = *hud.ui;
  EXPECT_EQ(ui.stageText->text, "Stage : 07");
  EXPECT_EQ(ui.coin->text, "1250");
  Frames(5);
  EXPECT_NE(ui.tapToStartText->transform().localScale(), Vector3::One()) << "punching";
  EXPECT_TRUE(ui.tapPulse.IsActive());
  // 64 frames are one second; the pulse still has to be active then.
  Frames(64);
  EXPECT_TRUE(ui.tapPulse.IsActive()) << "without end";
  // Killing the pulse must also put the scale back to one.
  ui.tapPulse.Kill();
  EXPECT_EQ(ui.tapToStartText->transform().localScale(), Vector3::One());
}

TEST_F(CrowdScreenTest, ATapAnywhereOnTheStartScreenStartsTheRun) {
  Boot();
  Frames(1);
  // Press and release fall in separate frames, so the input is seen changing twice.
  world->input.Press({540, 900});
  Frames(1);
  world->input.Release({540, 900});
  Frames(1);
  EXPECT_TRUE(game().State);
  EXPECT_EQ(game().Speed, 8.0f);
  EXPECT_FALSE(hud.mainMenu->activeSelf());
}

TEST_F(CrowdScreenTest, RetryFromTheFailurePanelReplaysTheSameStageWithTheUnitsBackInThePool) {
  SaveInt("stage", 4);
  Boot();
  GrowTo(25);
  StartRun();
  // A gate result of zero units is what makes the run fail here.
  crowd().CreateChibi(0);
  ASSERT_TRUE(hud.diedPanel->activeSelf());
  ASSERT_TRUE(hud.retryButton->Click());
  Frames(1);
  EXPECT_EQ(gameLoads, 2);
  EXPECT_EQ(game().Stage, 4);
  EXPECT_FALSE(game().State);
  EXPECT_FALSE(hud.diedPanel->activeSelf());
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(pool().ActiveCount(), 1);
  // One unit is on loan after the retry, so the idle ones plus one must equal those created.
  EXPECT_EQ(pool().TotalCreated(), pool().AvailableCount() + 1);
}

TEST_F(CrowdScreenTest, WithoutAPanelTheFailureIsLoggedAndTheGameGoesOn) {
  options.hud = false;
  Boot();
  GrowTo(2);
  StartRun();
  engine::LogCapture log;
  crowd().CreateChibi(0);
  EXPECT_FALSE(game().State);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "ChibiManager: no UIManager, the failure panel cannot open"));
}

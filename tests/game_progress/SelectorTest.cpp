// The character selector on the real game scene: opening and closing with the camera's zoom, the
// slots and their locks, buying with coins and with an ad, the saved choice, and the crowd
// changing its picture at once.
#include <gtest/gtest.h>

#include "ProgressWorld.h"
#include "engine/Render.h"
#include "game/crowd/CameraController.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/ChibiSlot.h"

using game::ChibiSelector;
using game::ChibiSlot;

namespace {

// Plays the selector as a player would: a test writes its save values, boots the game on them,
// taps buttons, and compares the live selector, the crowd's sprites and the save. The save must be
// filled before Boot, because the scene takes its coins, unlocks and choice from there. Open has
// to come before TapSlot and the buy buttons, since the panel stays hidden until the camera has
// zoomed in. The save outlives a Boot, so a second Boot inside one test stands for a player coming
// back.
struct SelectorTest : progresstest::ProgressWorld {
  // The object is looked up at each call instead of kept, so the helpers still reach the right
  // scene after a restart or a second Boot. Before the first Boot there is nothing to dereference.
  ChibiSelector& selector() const { return *ChibiSelector::Instance(); }
  ChibiSlot& slot(int i) const { return *selector().Slots()[static_cast<size_t>(i)].get(); }
  const engine::Sprite* runner(int i) const { return crowd().chibiTable->ChibiDatas()[static_cast<size_t>(i)].Sprite; }
  /// Every unit of the crowd wears `sprite`.
  bool CrowdWears(const engine::Sprite* sprite) const {
    engine::Transform* units = crowd().chibiParent.get();
    // An empty crowd counts as not wearing the sprite; otherwise a check would pass with no unit
    // looked at.
    if (!units || units->childCount() == 0) return false;
    for (engine::Transform* u : units->children())
      if (u->gameObject().GetComponentInChildren<engine::SpriteRenderer>(true)->sprite != sprite) return false;
    return true;
  }
  /// Opens the selector with its button and waits for the zoom.
  void Open() {
    ASSERT_TRUE(Tap(ui().ChibiSelectorButton));
    // A failed ASSERT leaves this helper but not the test that called it, so the first failure
    // reported is the one to read.
    ASSERT_TRUE(FramesUntil([&] { return ui().chibiSelectPanel->activeSelf(); }, 200));
  }
  void TapSlot(int i) { ASSERT_TRUE(Tap(slot(i).button)); }
};

}  // namespace

TEST_F(SelectorTest, OnAFirstRunTheFirstRunnerIsSelectedAndUnlockedAndTheOthersLocked) {
  Boot();
  EXPECT_EQ(SavedInt("selectedChibi"), 0);
  EXPECT_EQ(selector().costTxt->text, "1000");
  ASSERT_EQ(selector().Slots().size(), 12u);
  EXPECT_FALSE(slot(0).IsLocked());
  EXPECT_FALSE(slot(0).Lock->activeSelf());
  for (int i = 1; i < 12; ++i) EXPECT_TRUE(slot(i).IsLocked()) << i;
  EXPECT_EQ(slot(1).chibiName->text, "Rocco");
  EXPECT_EQ(selector().CurrentChibiSprite(), runner(0));
}

TEST_F(SelectorTest, TheSelectorOpensAfterTheZoomInAndClosesBackToTheStartMenu) {
  Boot();
  game::CameraController& camera = *game::CameraController::Instance(*world);
  const engine::Vector3 home = camera.transform().position();
  ASSERT_TRUE(Tap(ui().ChibiSelectorButton));
  EXPECT_FALSE(ui().mainMenu->activeSelf());
  EXPECT_FALSE(ui().chibiSelectPanel->activeSelf()) << "the panel waits for the zoom";
  EXPECT_FALSE(game().State) << "the button is not the start control";
  ASSERT_TRUE(FramesUntil([&] { return ui().chibiSelectPanel->activeSelf(); }, 200));
  progresstest::ExpectNear(camera.transform().position(), camera.MaxZoomIn);
  ASSERT_TRUE(Tap(ui().ChibiSelectorClose));
  EXPECT_TRUE(ui().mainMenu->activeSelf());
  EXPECT_FALSE(ui().chibiSelectPanel->activeSelf());
  // The menu is back at once while the camera is still on its way, so its position is compared
  // only when the zoom has ended.
  ASSERT_TRUE(FramesUntil([&] { return !camera.IsZooming(); }, 200));
  progresstest::ExpectNear(camera.transform().position(), home);
}

TEST_F(SelectorTest, ABoughtRunnerIsWornAtOnceAndSurvivesARestartWithItsCoinsGone) {
  // 1500 pays the first price of 1000 and leaves 500, which is short of the next price of 1200.
  SaveInt("coin", 1500);
  Boot();
  Open();
  TapSlot(2);
  EXPECT_TRUE(CrowdWears(runner(0))) << "a locked slot changes nothing on the crowd";
  EXPECT_EQ(SavedInt("selectedChibi"), 0);
  EXPECT_TRUE(selector().OpenButton->gameObject().activeSelf());
  EXPECT_TRUE(selector().ADButton->gameObject().activeSelf());
  EXPECT_EQ(selector().selectedBorder->transform().parent(), &slot(2).transform());
  ASSERT_TRUE(Tap(selector().OpenButton));
  EXPECT_EQ(game().Coin, 500);
  EXPECT_EQ(ui().coin->text, "500");
  EXPECT_FALSE(slot(2).IsLocked());
  EXPECT_FALSE(selector().OpenButton->gameObject().activeSelf());
  EXPECT_TRUE(CrowdWears(runner(2)));
  EXPECT_EQ(selector().costTxt->text, "1200");
  EXPECT_EQ(SavedInt("coin"), 500);
  // chibiOpen stores the next price, not a number of runners opened: one purchase takes the price
  // from 1000 to 1200.
  EXPECT_EQ(SavedInt("chibiOpen"), 1200);
  EXPECT_EQ(SavedInt("selectedChibi"), 2);
  EXPECT_TRUE(Saved("Hoppy"));

  for (const bool reboot : {false, true}) {
    SCOPED_TRACE(reboot ? "the game started again" : "the scene restarted");
    if (reboot) {
      Boot();
    } else {
      game().ReStart();
      AfterRestart();
    }
    EXPECT_EQ(game().Coin, 500);
    EXPECT_FALSE(slot(2).IsLocked());
    EXPECT_TRUE(CrowdWears(runner(2)));
    EXPECT_EQ(selector().costTxt->text, "1200");
  }
}

TEST_F(SelectorTest, TooFewCoinsShowTheNoticeAndChangeNothing) {
  SaveInt("coin", 500);
  Boot();
  Open();
  TapSlot(3);
  ASSERT_TRUE(Tap(selector().OpenButton));
  EXPECT_EQ(ui().notifyMessage->text, "Not enough coin");
  // The two waits check at 0.55 and 2.15 seconds after the tap: full size at the first, scaled to
  // nothing at the second.
  Seconds(0.55f);
  EXPECT_EQ(ui().notifyMessage->transform().localScale(), engine::Vector3::One()) << "grown in";
  Seconds(1.6f);
  EXPECT_EQ(ui().notifyMessage->transform().localScale(), engine::Vector3::Zero()) << "and gone again";
  EXPECT_EQ(game().Coin, 500);
  EXPECT_TRUE(slot(3).IsLocked());
  EXPECT_FALSE(Saved("Skye"));
  EXPECT_EQ(selector().costTxt->text, "1000");
}

TEST_F(SelectorTest, TheAdUnlocksTheTappedRunnerOnlyWhenWatchedAndLeavesThePrice) {
  // The unwatched round must come first: an unlock is saved, so after a watched one the next Boot
  // would find slot 4 open already.
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "left early");
    Boot();
    Open();
    TapSlot(4);
    ASSERT_TRUE(RewardedReady());
    ASSERT_TRUE(Tap(selector().ADButton));
    FinishAd(watched);
    EXPECT_EQ(slot(4).IsLocked(), !watched);
    EXPECT_EQ(Saved("Juno"), watched);
    EXPECT_EQ(CrowdWears(runner(4)), watched);
    EXPECT_EQ(selector().costTxt->text, "1000");
    EXPECT_EQ(game().Coin, 0);
  }
}

TEST_F(SelectorTest, TappingAnUnlockedRunnerDressesTheCrowdAtOnceAndTheNewUnitsToo) {
  SaveFlag("Rex");
  Boot();
  Open();
  TapSlot(11);
  EXPECT_TRUE(CrowdWears(runner(11)));
  EXPECT_EQ(SavedInt("selectedChibi"), 11);
  EXPECT_FALSE(selector().OpenButton->gameObject().activeSelf());
  EXPECT_EQ(selector().selectedBorder->transform().parent(), &slot(11).transform());
  crowd().CreateChibi(30);  // a gate: the pool hands out new units
  Frames(1);
  // The argument of CreateChibi is the total the crowd should reach, not a number to add: one unit
  // stood there and the count ends at 30.
  EXPECT_EQ(count(), 30);
  EXPECT_TRUE(CrowdWears(runner(11)));
}

TEST_F(SelectorTest, ASavedChoiceOutsideTheTableSelectsTheLastRunner) {
  SaveInt("selectedChibi", 99);
  Boot();
  // Twelve runners have the indexes 0 to 11, so 99 is pulled back to 11 before it is used to look
  // up a sprite.
  EXPECT_EQ(selector().index, 11);
  EXPECT_EQ(selector().CurrentChibiSprite(), runner(11));
}

TEST_F(SelectorTest, TheViewerShowsTheSelectedRunnersPictureAndCloses) {
  Boot();
  Open();
  ASSERT_TRUE(Tap(ui().MoreButton));
  EXPECT_TRUE(ui().illustrationPanel->activeSelf());
  EXPECT_EQ(ui().illustration->sprite, crowd().chibiTable->ChibiDatas()[0].Illustration);
  ASSERT_TRUE(Tap(ui().illustrationClose));
  EXPECT_FALSE(ui().illustrationPanel->activeSelf());
}

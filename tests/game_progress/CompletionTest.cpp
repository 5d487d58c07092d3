// The end of a run on the real game scene: the completion panel's card and character pages, the
// wall progress towards the next runner across runs, claiming and declining, the stage advancing
// only (and exactly once) for a completed card sequence, the premium offer, and a failed run.
#include <gtest/gtest.h>

#include "ProgressWorld.h"
#include "engine/Render.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/ChibiSlot.h"
#include "game/flow/CompletedPanel.h"
#include "game/flow/PremiumOffer.h"

using game::CompletedPanel;

namespace {

struct CompletionTest : progresstest::ProgressWorld {
  CompletedPanel& panel() const { return *ui().completedPanel->GetComponent<CompletedPanel>(); }
  bool CardPage() const { return panel().completed_Illustration->activeSelf(); }
  bool CharacterPage() const { return panel().completed_Chibi->activeSelf(); }
  bool Shown(const engine::Ref<engine::ui::Button>& b) const { return b->gameObject().activeInHierarchy(); }
  /// A run that ended at the finish with `walls` knocked over and `coins` picked up, and the crowd
  /// used up before the card (the panel opens on the character page, the stage stays).
  void EndShort(int walls, int coins) {
    game().GameStart();
    game().Finish = true;
    game().WallCount = walls;
    game().TempCoin = coins;
    crowd().CreateChibi(0);
    ASSERT_TRUE(ui().completedPanel->activeSelf());
  }
  /// The interstitial the end of a run shows over the panel, closed as a player would.
  void CloseInterstitial() {
    ASSERT_TRUE(FramesUntil([&] { return ads->showing() == engine::AdFormat::Interstitial; }, 10))
        << "no interstitial on screen";
    ads->CloseShowingAd();
    Frames(3);
  }
  const engine::Sprite* CrowdSprite() const {
    return crowd().chibiParent->GetChild(0)->gameObject().GetComponentInChildren<engine::SpriteRenderer>(true)->sprite;
  }
};

}  // namespace

TEST_F(CompletionTest, WallsFillTheBarFromTheSavedProgressAndTheRunsCoinsAreBanked) {
  SaveFloat("fillAmount", 0.5f);
  SaveInt("coin", 100);
  Boot();
  EndShort(10, 37);
  EXPECT_TRUE(CharacterPage());
  EXPECT_FALSE(CardPage());
  EXPECT_EQ(panel().UnLockedText->text, "65.0%");
  EXPECT_NEAR(SavedFloat("fillAmount"), 0.65f, 1e-6f);
  EXPECT_EQ(panel().getCoinAmount->text, "37");
  EXPECT_EQ(game().Coin, 137);
  EXPECT_EQ(SavedInt("coin"), 137);
  EXPECT_EQ(ui().coin->text, "137");
  EXPECT_EQ(panel().LevelInfo->text, "STAGE : 01");
  EXPECT_EQ(panel().newChibiImage->sprite, crowd().chibiTable->ChibiDatas()[1].Sprite) << "Rocco is next";
  Seconds(0.35f);
  EXPECT_GT(panel().newChibiImage->fillAmount, 0.5f) << "on its way";
  EXPECT_LT(panel().newChibiImage->fillAmount, 0.65f);
  EXPECT_FALSE(Shown(panel().nextLevelButton_Chibi));
  Seconds(0.4f);
  EXPECT_NEAR(panel().newChibiImage->fillAmount, 0.65f, 1e-4f);
  EXPECT_TRUE(Shown(panel().nextLevelButton_Chibi));
  ASSERT_TRUE(Tap(panel().nextLevelButton_Chibi));
  AfterRestart();
  EXPECT_EQ(game().Stage, 1) << "a short card sequence keeps the stage";
  EXPECT_EQ(game().Coin, 137);
  EXPECT_FALSE(ui().completedPanel->activeSelf());
}

TEST_F(CompletionTest, ProgressAddsUpAcrossRunsAndAFullBarIsClaimedThroughAnAd) {
  Boot();
  EndShort(34, 5);
  EXPECT_EQ(panel().UnLockedText->text, "51.0%");
  Seconds(0.8f);
  ASSERT_TRUE(Tap(panel().nextLevelButton_Chibi));
  AfterRestart();
  EndShort(34, 5);
  CloseInterstitial();  // loaded by now: the run's end shows it over the panel
  EXPECT_EQ(panel().UnLockedText->text, "100.0%");
  Seconds(0.75f);
  EXPECT_EQ(panel().UnLockedText->text, "ROCCO UNLOCKED!");
  EXPECT_TRUE(Shown(panel().chibiClaimADButton));
  EXPECT_FALSE(Shown(panel().chibiClaimNoThanksButton)) << "the decline comes later";
  EXPECT_FALSE(Shown(panel().nextLevelButton_Chibi));
  Seconds(1.55f);
  EXPECT_TRUE(Shown(panel().chibiClaimNoThanksButton));
  const engine::Sprite* rocco = crowd().chibiTable->ChibiDatas()[1].Sprite;
  ASSERT_TRUE(RewardedReady());
  ASSERT_TRUE(Tap(panel().chibiClaimADButton));
  FinishAd(true);
  AfterRestart();
  EXPECT_TRUE(Saved("Rocco"));
  EXPECT_TRUE(Saved("RoccoisClear"));
  EXPECT_EQ(SavedFloat("fillAmount"), 0.0f);
  EXPECT_EQ(SavedInt("selectedChibi"), 1);
  EXPECT_EQ(CrowdSprite(), rocco) << "the claimed runner is worn after the restart";
  EXPECT_FALSE(game::ChibiSelector::Instance()->Slots()[1]->IsLocked());
  EXPECT_EQ(game().Stage, 1);
  EXPECT_EQ(crowd().GetStageChibi()->Name, "Hoppy") << "the bar now counts towards the next runner";
}

TEST_F(CompletionTest, ADeclinedRunnerIsSettledButNotUnlockedAndTheBarMovesOn) {
  SaveFloat("fillAmount", 0.99f);
  Boot();
  EndShort(1, 0);
  Seconds(0.75f + 1.55f);
  ASSERT_TRUE(Tap(panel().chibiClaimNoThanksButton));
  AfterRestart();
  EXPECT_TRUE(Saved("RoccoisClear"));
  EXPECT_FALSE(Saved("Rocco"));
  EXPECT_EQ(SavedFloat("fillAmount"), 0.0f);
  EXPECT_EQ(CrowdSprite(), crowd().chibiTable->ChibiDatas()[0].Sprite);
  EndShort(2, 0);
  EXPECT_EQ(panel().UnLockedText->text, "3.0%");
  EXPECT_EQ(panel().newChibiImage->sprite, crowd().chibiTable->ChibiDatas()[2].Sprite);
}

TEST_F(CompletionTest, AClaimAdLeftEarlyChangesNothingAndTheDeclineStillWorks) {
  SaveFloat("fillAmount", 1.0f);
  Boot();
  EndShort(0, 0);
  Seconds(2.4f);
  ASSERT_TRUE(RewardedReady());
  ASSERT_TRUE(Tap(panel().chibiClaimADButton));
  FinishAd(false);
  EXPECT_TRUE(ui().completedPanel->activeSelf());
  EXPECT_FALSE(Saved("Rocco"));
  ASSERT_TRUE(Tap(panel().chibiClaimNoThanksButton));
  AfterRestart();
  EXPECT_TRUE(Saved("RoccoisClear"));
}

// A completed card sequence advances the stage once, when the panel opens; the run's coins and
// walls are banked when the player continues from the card page.
TEST_F(CompletionTest, ACompletedCardSequenceAdvancesTheStageExactlyOnce) {
  struct Case {
    int units;
    float chainSeconds;  // bar fills up to the last grade reached
  };
  // 400 units reach the premium grade with 90 to spare; 20, 60 and 310 spend the crowd exactly.
  for (const Case c : {Case{400, 3.9f}, Case{20, 1.0f}, Case{60, 2.3f}, Case{310, 3.9f}}) {
    SCOPED_TRACE(c.units);
    SaveInt("stage", 4);
    SaveInt("coin", 10);
    SaveFloat("fillAmount", 0.0f);
    Boot();
    game().TempCoin = 25;
    game().WallCount = 20;
    LandOnCard(c.units);
    Seconds(c.chainSeconds + 0.2f);
    EXPECT_FALSE(ui().completedPanel->activeSelf()) << "the card's flight comes first";
    EXPECT_FALSE(ui().diedPanel->activeSelf());
    Seconds(1.4f);
    ASSERT_TRUE(ui().completedPanel->activeSelf());
    EXPECT_TRUE(CardPage());
    EXPECT_FALSE(CharacterPage());
    EXPECT_EQ(panel().LevelInfo->text, "STAGE : 04") << "the stage just played";
    EXPECT_EQ(SavedInt("stage"), 5);
    EXPECT_EQ(panel().completedIllustation->sprite->name,
              std::string("card_04_candy_") + (c.units >= 310 ? "premium" : c.units >= 60 ? "high" : "middle"));
    EXPECT_EQ(SavedInt("coin"), 35) << "banked with the stage, in the same write";
    Seconds(2.0f);
    EXPECT_EQ(SavedInt("stage"), 5) << "once";
    ASSERT_TRUE(Tap(panel().nextLevelButton_Illustration));
    EXPECT_TRUE(CharacterPage());
    EXPECT_EQ(SavedInt("coin"), 35);
    EXPECT_EQ(panel().UnLockedText->text, "30.0%");
    Seconds(0.8f);
    ASSERT_TRUE(Tap(panel().nextLevelButton_Chibi));
    AfterRestart();
    EXPECT_EQ(game().Stage, 5);
    EXPECT_EQ(ui().stageText->text, "Stage : 05");
    EXPECT_EQ(game().Coin, 35);
  }
}

TEST_F(CompletionTest, APremiumOfferTakenThroughAnAdShowsThePremiumCardAndAdvances) {
  for (const bool take : {false, true}) {
    SCOPED_TRACE(take ? "taken" : "declined");
    SaveInt("stage", 2);
    Boot();
    LandOnCard(70);  // Middle and High reached, 10 units short of the premium bar
    Seconds(1.0f + 1.3f + 1.6f + 0.6f);
    ASSERT_TRUE(ui().premiumPanel->activeSelf());
    auto* offer = ui().premiumPanel->GetComponent<game::PremiumOffer>();
    EXPECT_EQ(offer->premiumImage->sprite->name, "card_02_beach_premium");
    EXPECT_TRUE(Shown(offer->premiumNoThanksButton)) << "ready since the scene started";
    if (take) {
      ASSERT_TRUE(RewardedReady());
      ASSERT_TRUE(Tap(offer->premiumADButton));
      FinishAd(true);
    } else {
      ASSERT_TRUE(Tap(offer->premiumNoThanksButton));
    }
    EXPECT_FALSE(ui().premiumPanel->activeSelf());
    Seconds(1.4f);
    ASSERT_TRUE(ui().completedPanel->activeSelf());
    EXPECT_EQ(panel().completedIllustation->sprite->name, take ? "card_02_beach_premium" : "card_02_beach_high");
    EXPECT_EQ(Saved("card_02_beach_premium"), take);
    EXPECT_EQ(SavedInt("stage"), 3);
  }
}

TEST_F(CompletionTest, AFailedRunLosesItsCoinsAndKeepsTheStage) {
  SaveInt("stage", 5);
  SaveInt("coin", 50);
  Boot();
  game().GameStart();
  game().TempCoin = 30;
  game().WallCount = 0;
  crowd().CreateChibi(0);
  ASSERT_TRUE(ui().diedPanel->activeSelf());
  EXPECT_FALSE(ui().completedPanel->activeSelf());
  ASSERT_TRUE(Tap(ui().diedPanel->GetComponentInChildren<engine::ui::Button>()));
  AfterRestart();
  EXPECT_EQ(game().Stage, 5);
  EXPECT_EQ(game().Coin, 50);
  EXPECT_EQ(SavedInt("coin"), 50);
  EXPECT_EQ(SavedInt("stage"), 5);
}

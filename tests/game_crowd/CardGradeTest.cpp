#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CrowdWorld.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

struct CardGradeTest : crowdtest::CrowdWorld {
  /// `units` land on the card of stage 1 during a run past the finish line.
  void Land(int units) {
    Boot();
    GrowTo(units);
    StartRun();
    game().Finish = true;
    crowd().CardAnimation();
  }
  static int Count(const LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.text == text ? 1 : 0;
    return n;
  }
  int Completed(const LogCapture& log, bool advancing) const {
    return Count(log, std::string("UIManager: completedPanel is not set, ShowCompletedPanel(") +
                          (advancing ? "true" : "false") + ") opens nothing");
  }
  int Premium(const LogCapture& log) const { return Count(log, "UIManager: premiumPanel is not set, ShowPremiumPanel opens nothing"); }
  bool Unlocked(const char* grade) {
    return game::DiskCacheManager::Instance()->KeyExists(std::string("card_01_meadow_") + grade);
  }
  float Bar() const { return hud.gradeSlider->value(); }
};

}  // namespace

TEST_F(CardGradeTest, FifteenUnitsFillTheBarToThreeQuartersAndCloseWithoutAdvancing) {
  LogCapture log;
  Land(15);
  EXPECT_FALSE(game().State);
  EXPECT_TRUE(hud.gradeSlider->gameObject().activeSelf());
  Seconds(0.5f);
  EXPECT_NEAR(Bar(), 0.375f, 0.01f);  // linear
  Seconds(0.55f);
  EXPECT_NEAR(Bar(), 0.75f, 1e-4f);
  EXPECT_TRUE(Unlocked("low"));
  EXPECT_FALSE(Unlocked("middle"));
  EXPECT_EQ(Completed(log, false), 1);
  EXPECT_EQ(Completed(log, true), 0);
  EXPECT_TRUE(log.Contains("interstitial"));
  Seconds(3.0f);
  EXPECT_EQ(Completed(log, false), 1);
}

TEST_F(CardGradeTest, SeventyUnitsReachHighAndTheOfferOfPremiumFollows) {
  LogCapture log;
  Land(70);
  // Each step after the first starts from the previous one's completion, a frame later.
  Seconds(1.05f);
  EXPECT_EQ(count(), 50);  // Middle reached
  EXPECT_EQ(hud.gradeTxt->text, "2");
  Seconds(1.3f);
  EXPECT_EQ(count(), 10);  // High reached
  EXPECT_EQ(hud.gradeTxt->text, "3");
  EXPECT_EQ(card.card->GetComponent<engine::SpriteRenderer>()->sprite->name, "card_01_meadow_high");
  Seconds(1.6f);
  EXPECT_NEAR(Bar(), 0.04f, 1e-4f);
  EXPECT_EQ(Premium(log), 0);
  Seconds(0.55f);
  EXPECT_EQ(Premium(log), 1);
  EXPECT_TRUE(Unlocked("low") && Unlocked("middle") && Unlocked("high"));
  EXPECT_FALSE(Unlocked("premium"));
  EXPECT_EQ(Completed(log, false) + Completed(log, true), 0) << "the offer decides, not the chain";
}

TEST_F(CardGradeTest, FourHundredUnitsReachPremiumAndTheCardSequenceOpensTheAdvancingPanel) {
  LogCapture log;
  Land(400);
  Seconds(1.0f + 1.3f + 1.6f + 0.05f);
  EXPECT_EQ(count(), 90);
  EXPECT_TRUE(Unlocked("premium"));
  EXPECT_FALSE(hud.gradeSlider->gameObject().activeSelf());
  const engine::Vector3 start = card.card->position();
  float highest = start.y;
  for (int frame = 0; frame < 64 * 3 / 2; ++frame) {
    Frames(1);
    highest = std::max(highest, card.card->position().y);
  }
  EXPECT_NEAR(highest, start.y + 3.0f, 1e-3f);  // risen
  crowdtest::ExpectNear(card.card->position(), start + engine::Vector3{0, 0, -5});  // dropped towards the camera
  EXPECT_EQ(Completed(log, true), 1);
  EXPECT_EQ(Completed(log, false), 0);
  EXPECT_EQ(crowd().CardGradeReached(), 3);
}

// The chain spends the crowd to exactly 0 on a grade: the zero-count rule must not open the
// completion panel in the middle of the chain. The chain ends, the card sequence runs, and the one
// panel is the advancing one, whatever the player taps meanwhile.
TEST_F(CardGradeTest, ACountSpentExactlyOnAGradeOpensOnlyTheAdvancingPanel) {
  struct Case {
    int units;
    int grade;
    const char* lastUnlocked;
    float seconds;
  };
  for (const Case c : {Case{20, 1, "middle", 1.0f}, Case{60, 2, "high", 2.3f}, Case{310, 3, "premium", 3.9f}}) {
    SCOPED_TRACE(c.units);
    LogCapture log;
    Land(c.units);
    Seconds(c.seconds + 0.05f);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(crowd().CardGradeReached(), c.grade);
    EXPECT_TRUE(Unlocked(c.lastUnlocked));
    EXPECT_FALSE(hud.diedPanel->activeSelf());
    Seconds(1.4f);
    EXPECT_EQ(Completed(log, true), 1);
    EXPECT_EQ(Completed(log, false), 0);
    EXPECT_FALSE(log.Contains("interstitial")) << "no mid-chain end";
  }
}

TEST_F(CardGradeTest, ACountThatRunsOutMidGradeClosesOnceWithoutAdvancing) {
  LogCapture log;
  Land(50);  // Middle reached with 30 left, then 30 of 40
  Seconds(1.0f + 1.3f + 0.05f);
  EXPECT_EQ(count(), 30);
  EXPECT_NEAR(Bar(), 0.75f, 1e-4f);
  EXPECT_EQ(Completed(log, false), 1);
  Seconds(3.0f);
  EXPECT_EQ(Completed(log, false), 1);
  EXPECT_EQ(Completed(log, true), 0);
  EXPECT_TRUE(Unlocked("middle"));
  EXPECT_FALSE(Unlocked("high"));
}

TEST_F(CardGradeTest, SeveralLandingsInOneFrameStartOneChainAndTheSequencePlaysOncePerScene) {
  LogCapture log;
  Land(20);
  crowd().CardAnimation();
  crowd().CardAnimation();
  Seconds(2.5f);
  EXPECT_EQ(Completed(log, true), 1);
  EXPECT_EQ(count(), 0);
  const engine::Vector3 settled = card.card->position();
  crowd().NextChibiAnimation();  // only takes the count handler off again
  Seconds(2.0f);
  EXPECT_EQ(Completed(log, true), 1);
  EXPECT_EQ(card.card->position(), settled);
  // After the sequence the count no longer ends the run nor updates the counter.
  crowd().ChibiCount.SetValue(5);
  EXPECT_EQ(crowd().CounterTxt->text, "0");
}

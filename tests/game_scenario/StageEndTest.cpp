// The end of a stage in the real Game scene: the finish line records the result, the walls take
// six runners each, the survivors jump onto the card and spend themselves on its grades; a crowd
// that dies on the road gets the failure panel, and its retry plays the same stage again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/Log.h"
#include "game/crowd/Chibi.h"
#include "game/crowd/FinishWallManager.h"
#include "game/stage/AdaptiveHazardDifficulty.h"
#include "services/HouseAdNetwork.h"

using namespace engine;
using scenario::GameWorld;
using scenario::OneLevel;

namespace {

// Nothing on the road but the finish: the crowd arrives as it started.
const std::string kEmptyRoad = OneLevel(20);

}  // namespace

TEST(StageEnd, TheFinishLineRecordsTheResultOnceForTheStage) {
  GameWorld g;
  g.levels = kEmptyRoad;
  // Stage 4: every third stage opens with the bonus-crowd offer, which a tap must first decline.
  const std::string key = game::AdaptiveHazardDifficulty::GetKey(4);
  for (const auto& [team, history] : {std::pair{130, "1"}, std::pair{20, "10"}}) {
    g.Boot(4, team);
    g.Tap();
    ASSERT_TRUE(g.RunUntil([&] { return g.game().Finish; }, 60));
    EXPECT_FLOAT_EQ(g.game().Speed, 15.0f);
    g.Seconds(0.2f);  // still on the line's trigger a few frames: recorded once
    EXPECT_EQ(g.store.LoadOr(key, std::string()), history) << "more than 120 at the line is a success";
  }
}

TEST(StageEnd, EverySixthWallHitKnocksAWallAway) {
  GameWorld g;
  g.levels = kEmptyRoad;
  game::Chibi::finishWallHitCount = 0;
  g.Boot(1, 45);
  game::FinishWallManager* walls = g.world->FindObjectOfType<game::FinishWallManager>();
  ASSERT_NE(walls, nullptr);
  ASSERT_EQ(walls->walls.size(), 20u);
  g.Tap();
  ASSERT_TRUE(g.RunUntil([&] { return g.game().Finish && g.count() == 0; }, 60));
  EXPECT_EQ(g.game().WallCount, 7) << "45 hits: seven walls of six";
  EXPECT_EQ(game::Chibi::finishWallHitCount, 3) << "the hits towards the next wall carry on";
  g.Seconds(1.2f);  // the knocked walls fly off and go
  int standing = 0;
  std::string first;
  for (const Ref<Transform>& w : walls->walls) {
    if (!w) continue;
    if (standing++ == 0) first = w->GetComponentInChildren<TextMesh>()->text;
  }
  EXPECT_EQ(standing, 13);
  EXPECT_EQ(first, "#13") << "the walls go from the front: #20 to #14";
  EXPECT_FALSE(g.game().State) << "a crowd used up after the finish ends the run";
}

TEST(StageEnd, TheSurvivorsJumpOntoTheCardAndSpendTwentyFortyAndTwoHundredFifty) {
  GameWorld g;
  g.levels = kEmptyRoad;
  game::Chibi::finishWallHitCount = 0;
  g.Boot(1, 520);
  LogCapture log;
  g.Tap();
  ASSERT_TRUE(g.RunUntil([&] { return g.game().Speed == 11.0f; }, 60)) << "the super jump speeds the road to 11";
  EXPECT_EQ(g.game().WallCount, 20);
  EXPECT_EQ(g.count(), 400) << "twenty walls took 120";
  ASSERT_TRUE(g.RunUntil([&] { return !g.game().State; }, 5)) << "the first landing stops the run";

  // The grade chain: each step spends its cost when its bar has filled (1.0, 1.3, 1.6 s).
  std::vector<std::pair<int, double>> steps;
  int last = g.count();
  const double start = g.world->time.time;
  g.RunUntil([&] {
    if (g.count() != last) {
      last = g.count();
      steps.emplace_back(last, g.world->time.time - start);
    }
    return g.crowd().CardGradeReached() == 3 && g.ui().completedPanel->activeSelf();
  }, 10);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].first, 380);
  EXPECT_EQ(steps[1].first, 340);
  EXPECT_EQ(steps[2].first, 90);
  EXPECT_NEAR(steps[0].second, 1.0, 0.05);
  EXPECT_NEAR(steps[1].second - steps[0].second, 1.3, 0.05);
  EXPECT_NEAR(steps[2].second - steps[1].second, 1.6, 0.05);
  EXPECT_EQ(g.crowd().CardGradeReached(), 3);
  EXPECT_TRUE(g.ui().completedPanel->activeSelf()) << "the card sequence opens the panel that advances";
  EXPECT_EQ(g.store.LoadOr("stage", int32_t{0}), 2);
  // Every grade of the stage's card is unlocked in the save.
  const game::CardData* card = g.game().GetCardData(0);
  ASSERT_NE(card, nullptr);
  for (const game::Card& grade : card->Grades) EXPECT_TRUE(g.store.KeyExists(grade.Sprite->name, "SaveFile.disk"));
}

TEST(StageEnd, ACrowdDeadOnTheRoadGetsTheFailurePanelAndItsRetryReplaysTheStage) {
  GameWorld g;
  g.levels = kEmptyRoad;
  g.Boot(4, 1);
  const float startZ = g.crowd().transform().position().z;
  g.PlaceHazard(*g.content().track.hazards.spine, 0.0f, startZ + 10);
  g.Tap();
  ASSERT_TRUE(g.RunUntil([&] { return g.count() == 0; }, 10));
  EXPECT_FALSE(g.game().State);
  GameObject* panel = g.ui().diedPanel.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  const float stopped = g.roadTravel();
  g.Seconds(1);
  EXPECT_FLOAT_EQ(g.roadTravel(), stopped) << "the road stands still";

  // Retry: the button on the panel, tapped where it is drawn.
  GameObject* retry = scenario::FindUnder(panel->transform(), "RetryButton");
  ASSERT_NE(retry, nullptr);
  const ObjectId before = g.game().id();
  g.TapOn(*retry);
  g.Frames(1);
  ASSERT_TRUE(g.WaitForStage());
  EXPECT_NE(g.game().id(), before) << "a new load of the scene";
  EXPECT_EQ(g.game().Stage, 4) << "the same stage";
  EXPECT_EQ(g.count(), 1);
  EXPECT_FALSE(g.ui().diedPanel->activeInHierarchy());
  EXPECT_FLOAT_EQ(g.crowd().transform().position().z, startZ);
  g.Tap();
  EXPECT_TRUE(g.game().State) << "and it plays";
}

TEST(StageEnd, TheRunsEndShowsAnInterstitialAndTheCardSequenceOnlyOnceThirtySecondsHavePassed) {
  enum class End { UsedUpAfterTheLine, ShortOfAGrade, CardSequence };
  struct Case {
    const char* name;
    int team;
    End end;
    float waitBeforeStart;  // seconds on the start screen: the ad manager's timer runs there too
    int shown;
  };
  for (const Case c : {Case{"used up after the line", 3, End::UsedUpAfterTheLine, 0, 1},
                       Case{"short of the second grade", 15, End::ShortOfAGrade, 0, 1},
                       Case{"card sequence within 30 s", 400, End::CardSequence, 0, 0},
                       Case{"card sequence after 30 s", 400, End::CardSequence, 31, 1}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<platform::HouseAdNetwork> network;  // let go before the world below
    GameWorld g;
    g.levels = kEmptyRoad;
    g.beforeScenes = [&network](World& w) {
      platform::AdsStandInSettings quick;
      quick.loadLatencySeconds = 0.1f;
      quick.autoCloseFrames = 5;
      network = std::make_unique<platform::HouseAdNetwork>(w, quick);
      w.ads = network.get();
    };
    g.Boot(1, c.team);
    g.Seconds(0.5f + c.waitBeforeStart);  // the interstitial is loaded by now
    LogCapture log;
    g.Tap();
    ASSERT_TRUE(g.game().State);
    g.game().Finish = true;
    if (c.end == End::UsedUpAfterTheLine) {
      g.crowd().CreateChibi(0);
    } else {
      g.crowd().CardAnimation();
    }
    g.Seconds(6.0f);  // the chain, and the card's flight when it gets there
    int showing = 0;
    for (const LogLine& line : log.lines()) showing += line.text == "Showing interstitial ad.";
    EXPECT_EQ(showing, c.shown);
    EXPECT_FALSE(log.Contains("Interstitial ad is not ready yet."));
    EXPECT_FALSE(g.game().State);
    // The network is a frame system of the world: it must leave while the world still stands.
    g.world->ads = nullptr;
    network.reset();
  }
}

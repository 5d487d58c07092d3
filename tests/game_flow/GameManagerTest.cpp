/*
 * Tests the game manager from start-up to restart: reading and repairing saved progress, moving
 * the road, banking coins, choosing a sky, starting analytics and reloading the scene. FlowWorld
 * supplies a new world on a store that outlives it. Saves and the extraGame hook must be in place
 * before Boot, because the manager reads its progress while the scene is created. After that a
 * test sets flags or calls methods and runs frames. A restart destroys the manager at the end of a
 * frame, so tests that span one hold a Ref or fetch the manager again.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "FlowWorld.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "content/templates/GateTemplates.h"
#include "game/crowd/tweeners/ChibiTweener.h"
#include "game/stage/GateManager.h"
#include "game/stage/TrackObjectPool.h"

using engine::LogCapture;
using engine::LogLevel;
using game::GameManager;

namespace {

struct GameManagerTest : ::testing::Test {
  flowtest::FlowWorld game;
  // Reads the store and not the manager's fields, so it shows what would survive a new start. A
  // missing key gives -1, which no test here saves; a value of another type would throw from
  // std::get.
  int32_t StoredInt(const char* key) {
    auto r = game.store.Load(key, "SaveFile.disk");
    return r.value ? std::get<int32_t>(*r.value) : -1;
  }
};

// Must equal the fixed step set in FlowWorld::Boot, because the expected road distances are
// computed from it.
constexpr float kStep = 1.0f / 60.0f;

}  // namespace

TEST_F(GameManagerTest, FirstRunWithoutASaveStartsAtStageOneWithNothing) {
  // The capture starts before Boot, since the manager logs while the scene is being created.
  LogCapture log;
  game.Boot();
  GameManager* gm = game.manager();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(GameManager::Instance(*game.world), gm);
  EXPECT_EQ(gm->Stage, 1);
  EXPECT_EQ(gm->Coin, 0);
  EXPECT_EQ(gm->IncomeUpgradeCount, 0);
  EXPECT_EQ(gm->TempCoin, 0);
  EXPECT_EQ(gm->WallCount, 0);
  EXPECT_EQ(gm->Speed, 0.0f);
  EXPECT_FALSE(gm->State);
  EXPECT_FALSE(gm->Finish);
  EXPECT_FALSE(gm->isConnected);
  EXPECT_EQ(game.world->time.targetFrameRate, 60);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // Reading progress writes nothing.
  EXPECT_FALSE(game.store.FileExists("SaveFile.disk"));
}

TEST_F(GameManagerTest, PriceTablesHoldTwentySevenLevels) {
  game.Boot();
  const GameManager& gm = *game.manager();
  ASSERT_EQ(gm.TeamSizeUpgradeCost.size(), 27u);
  ASSERT_EQ(gm.incomeUpgradeCost.size(), 27u);
  // The first eight prices are enough to cover where the tables differ; they meet at index 7, with
  // 640 in both.
  const std::array<int, 8> teamHead{3, 10, 40, 100, 210, 350, 490, 640};
  const std::array<int, 8> incomeHead{2, 6, 10, 40, 80, 210, 390, 640};
  for (size_t i = 0; i < teamHead.size(); ++i) {
    EXPECT_EQ(gm.TeamSizeUpgradeCost[i], teamHead[i]) << i;
    EXPECT_EQ(gm.incomeUpgradeCost[i], incomeHead[i]) << i;
  }
  // From index 7 on the two tables are the same.
  for (size_t i = 7; i < 27; ++i) EXPECT_EQ(gm.TeamSizeUpgradeCost[i], gm.incomeUpgradeCost[i]) << i;
  EXPECT_EQ(gm.TeamSizeUpgradeCost[16], 3360);
  EXPECT_EQ(gm.TeamSizeUpgradeCost[26], 20780);
}

TEST_F(GameManagerTest, ASavedGameIsReadAtCreation) {
  game.store.Save("stage", int32_t{7}, "SaveFile.disk");
  game.store.Save("coin", int32_t{1234}, "SaveFile.disk");
  game.store.Save("incomeUpgrade", int32_t{4}, "SaveFile.disk");
  game.Boot();
  const GameManager& gm = *game.manager();
  EXPECT_EQ(gm.Stage, 7);
  EXPECT_EQ(gm.Coin, 1234);
  EXPECT_EQ(gm.IncomeUpgradeCount, 4);
  EXPECT_EQ(gm.TempCoin, 0);
}

TEST_F(GameManagerTest, DamagedSavedValuesFallBackToUsableOnesWithALogLine) {
  game.store.Save("stage", int32_t{0}, "SaveFile.disk");
  // The two kinds of damage are reported differently: a value of the wrong type is an error from
  // the read, while a number out of range is a warning from the manager. In both cases the field
  // falls back to its first-run value, 1 for the stage and 0 for the others.
  game.store.Save("coin", 3.5f, "SaveFile.disk");  // wrong type
  game.store.Save("incomeUpgrade", int32_t{-2}, "SaveFile.disk");
  LogCapture log;
  game.Boot();
  const GameManager& gm = *game.manager();
  EXPECT_EQ(gm.Stage, 1);
  EXPECT_EQ(gm.Coin, 0);
  EXPECT_EQ(gm.IncomeUpgradeCount, 0);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "GameManager: saved stage 0 is out of range, using 1"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "GameManager: saved income upgrade count -2 is out of range, using 0"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Type mismatch for key 'coin'. Expected Int32, got Single"));
}

TEST_F(GameManagerTest, WithoutTheSaveCacheItStartsFreshAndSaysSo) {
  // Builds the world by hand instead of through Boot, which would load "Loading" and with it the
  // save cache.
  game.world = std::make_unique<engine::World>();
  game.world->RegisterScene("Game", [](engine::World& w, engine::Scene&) {
    w.CreateGameObject("GameManager").AddComponent<GameManager>();
  });
  LogCapture log;
  game.world->LoadSceneImmediately("Game");
  GameManager& gm = *game.manager();
  EXPECT_EQ(gm.Stage, 1);
  EXPECT_TRUE(log.Has(LogLevel::Error, "GameManager: DiskCacheManager not found, starting from stage 1 with no coins"));
  // Banking still works in memory, 0 + 5 = 5; only the saving is given up, with its own error
  // line.
  gm.TempCoin = 5;
  gm.GetCoin();
  EXPECT_EQ(gm.Coin, 5);
  EXPECT_TRUE(log.Has(LogLevel::Error, "GameManager: DiskCacheManager not found, coins not saved"));
}

TEST_F(GameManagerTest, GameStartRunsTheRoadAtEightAndHidesTheMenu) {
  game.Boot();
  GameManager& gm = *game.manager();
  game.world->RunFrames(1);
  gm.GameStart();
  EXPECT_TRUE(gm.State);
  EXPECT_EQ(gm.Speed, 8.0f);
  EXPECT_FALSE(gm.mainMenu->activeSelf());
  // The finish view only needs to raise the speed here; the run is already on.
  gm.FinishView();
  EXPECT_EQ(gm.Speed, 15.0f);
}

TEST_F(GameManagerTest, GameStartSwitchesTheRunnersToRunning) {
  // The tweener has to be linked in the builder, so that the manager has it before its first
  // frame.
  game.extraGame = [](engine::World& w, GameManager& gm) {
    auto& tweener = w.CreateGameObject("Runners").AddComponent<game::ChibiTweener>();
    tweener.IdleScaleX = 0.95f;
    tweener.IdleScaleY = 1.05f;
    tweener.IdleDuration = 0.5f;
    tweener.squashScale = 0.9f;
    tweener.animationDuration = 0.15f;
    tweener.bounceHeight = 0.25f;
    gm.chibiTweener = engine::Ref<game::ChibiTweener>(tweener);
  };
  game.Boot();
  GameManager& gm = *game.manager();
  // Frames run first so that the switch is tested from a scene already started, with the running
  // sequence not yet active.
  game.world->RunFrames(2);
  EXPECT_FALSE(gm.chibiTweener->runningSequence.IsActive());
  gm.GameStart();
  // Both sides are checked, because two sequences active at once would drive the same runners.
  EXPECT_TRUE(gm.chibiTweener->runningSequence.IsActive());
  EXPECT_FALSE(gm.chibiTweener->idleSequence.IsActive());
}

struct RoadCase {
  const char* name;
  bool state;
  bool connected;
  float speed;
  // The road starts at z 5 and moves towards negative z. 30 frames are half a second, so speed 8
  // ends at 5 − 4 = 1, speed 3 at 3.5 and speed 15 at -2.5.
  float expectedZ;  // after 30 frames of 1/60 s
};

class RoadMove : public GameManagerTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(RoadMove, OnlyARunningOnlineGameMovesTheRoad) {
  const RoadCase c = GetParam();
  game.Boot();
  GameManager& gm = *game.manager();
  // A non-zero x shows that the movement keeps the other axes and doesn't reset the position.
  game.road()->SetLocalPosition({1, 0, 5});
  game.world->RunFrames(1);  // Start
  // The flags are set only after the first frame, so exactly 30 frames of movement are counted.
  gm.State = c.state;
  gm.isConnected = c.connected;
  gm.Speed = c.speed;
  game.world->RunFrames(30);
  EXPECT_NEAR(game.road()->localPosition().z, c.expectedZ, 1e-4f);
  EXPECT_FLOAT_EQ(game.road()->localPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(game.road()->localPosition().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Flags, RoadMove,
                         ::testing::Values(RoadCase{"Waiting", false, false, 8, 5},
                                           RoadCase{"RunningOffline", true, false, 8, 5},
                                           RoadCase{"StoppedOnline", false, true, 8, 5},
                                           RoadCase{"RunningAtEight", true, true, 8, 5 - 8 * 30 * kStep},
                                           RoadCase{"EnemyZoneAtThree", true, true, 3, 5 - 3 * 30 * kStep},
                                           RoadCase{"FinishAtFifteen", true, true, 15, 5 - 15 * 30 * kStep}),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, TheRoadWaitsForTheConnectionAndStopsWhenItDrops) {
  game.Boot();
  GameManager& gm = *game.manager();
  game.world->RunFrames(1);
  gm.GameStart();  // isConnected still false: nobody has checked yet
  game.world->RunFrames(1);
  EXPECT_FLOAT_EQ(game.road()->localPosition().z, 0.0f);
  gm.isConnected = true;
  game.world->RunFrames(60);
  EXPECT_NEAR(game.road()->localPosition().z, -8.0f, 1e-3f);
  gm.isConnected = false;
  // State and Speed are left alone; the lost connection by itself has to hold the road, at the
  // place it had reached.
  game.world->RunFrames(60);
  EXPECT_NEAR(game.road()->localPosition().z, -8.0f, 1e-3f);
}

TEST_F(GameManagerTest, AMissingRoadIsReportedOnceAndNothingBreaks) {
  game.Boot();
  GameManager& gm = *game.manager();
  // The link is cleared before the first frame, so the manager never moves a road in this test.
  gm.Road.Reset();
  game.world->RunFrames(1);
  LogCapture log;
  gm.GameStart();
  gm.isConnected = true;
  game.world->RunFrames(10);
  EXPECT_TRUE(log.Has(LogLevel::Error, "GameManager: Road is not set, the road cannot move"));
  // Ten running frames give one error, so the report must not repeat with every frame.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(GameManagerTest, IncomeAndBankedCoinsAreSavedAtOnce) {
  game.store.Save("coin", int32_t{100}, "SaveFile.disk");
  game.Boot();
  GameManager& gm = *game.manager();
  gm.UpgradeIncome();
  EXPECT_EQ(gm.IncomeUpgradeCount, 1);
  EXPECT_EQ(StoredInt("incomeUpgrade"), 1);
  EXPECT_EQ(gm.Coin, 100) << "the caller pays for the upgrade";
  gm.TempCoin = 25;
  gm.GetCoin();
  EXPECT_EQ(gm.Coin, 125);
  EXPECT_EQ(StoredInt("coin"), 125);
  EXPECT_EQ(gm.TempCoin, 25) << "the run's coins stay until the scene reloads";
  // GetCoin adds TempCoin without clearing it: 100 + 25 = 125, then 150. A caller must therefore
  // call it once per run.
  gm.GetCoin();  // a second call banks them again
  EXPECT_EQ(gm.Coin, 150);
  EXPECT_EQ(StoredInt("coin"), 150);
}

TEST(GameManagerSkyBoxRule, DrawsMapToIndicesAtTheBoundaries) {
  struct Case {
    float r;
    int index;
  };
  // The lower bound belongs to the higher index: draws below 0.8 give 0, from 0.8 to below 0.9
  // give 1, and from 0.9 up give 2. A draw of exactly 1.0 is valid and must not lead to index 3.
  for (Case c : {Case{0.0f, 0}, Case{0.5f, 0}, Case{0.7999f, 0}, Case{0.8f, 1}, Case{0.85f, 1}, Case{0.8999f, 1},
                 Case{0.9f, 2}, Case{0.95f, 2}, Case{1.0f, 2}})
    EXPECT_EQ(GameManager::SkyBoxIndexForDraw(c.r), c.index) << c.r;
}

namespace {

// The materials look alike apart from their names. The tests compare the pointers, so each one
// still counts as a different sky.
std::vector<std::shared_ptr<engine::Material>> Skies(int n) {
  std::vector<std::shared_ptr<engine::Material>> skies;
  for (int i = 0; i < n; ++i)
    skies.push_back(engine::Material::GradientSky("Sky" + std::to_string(i), engine::Color::White(),
                                                  engine::Color::White(), engine::Color::Black()));
  return skies;
}

}  // namespace

TEST_F(GameManagerTest, TheSceneStartsWithTheSkyOfTheSeedsDraw) {
  const auto skies = Skies(4);  // only the first three are ever used
  game.extraGame = [&](engine::World&, GameManager& gm) { gm.skyBoxes = skies; };
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
    game.Boot();
    // The seed is set after Boot and before the first frame. The sky must take the first draw
    // after it; another draw earlier in that frame would shift the sequence and break the
    // comparison with a fresh stream of the same seed.
    engine::Random::InitState(seed);
    game.world->RunFrames(1);
    const int expected = GameManager::SkyBoxIndexForDraw(engine::RandomStream(seed).Value());
    EXPECT_EQ(game.world->Service<engine::RenderSettings>().skybox, skies[static_cast<size_t>(expected)]) << seed;
  }
}

TEST_F(GameManagerTest, SkiesAppearEightTimesInTenThenOnceAndOnce) {
  game.Boot();
  GameManager& gm = *game.manager();
  gm.skyBoxes = Skies(3);
  std::array<int, 3> seen{};
  engine::Random::InitState(2024);
  constexpr int kDraws = 5000;
  auto& settings = game.world->Service<engine::RenderSettings>();
  // 5000 draws should give about 4000, 500 and 500. The tolerances allow 100 draws either way for
  // the first sky and 75 for the others, and the fixed seed makes the outcome repeatable.
  for (int i = 0; i < kDraws; ++i) {
    gm.ChangeSkyBox();
    // The comparison adds 1 for the sky now set and 0 for the other two.
    for (size_t k = 0; k < 3; ++k) seen[k] += settings.skybox == gm.skyBoxes[k];
  }
  EXPECT_NEAR(seen[0] / float(kDraws), 0.8f, 0.02f);
  EXPECT_NEAR(seen[1] / float(kDraws), 0.1f, 0.015f);
  EXPECT_NEAR(seen[2] / float(kDraws), 0.1f, 0.015f);
}

TEST_F(GameManagerTest, OneOrTwoSkiesAreClampedWithAWarningAndNoneLeavesTheSky) {
  game.Boot();
  GameManager& gm = *game.manager();
  auto& settings = game.world->Service<engine::RenderSettings>();
  for (int count : {1, 2}) {
    gm.skyBoxes = Skies(count);
    LogCapture log;
    int warned = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
      engine::Random::InitState(seed);
      // A second stream with the same seed foretells the draw that ChangeSkyBox is about to make,
      // so the test knows whether to expect a warning.
      const int drawn = GameManager::SkyBoxIndexForDraw(engine::RandomStream(seed).Value());
      // Cleared for each seed, so that a warning from an earlier draw can't satisfy or spoil the
      // checks below.
      log.Clear();
      gm.ChangeSkyBox();
      // With two skies a draw of 2 uses index 1; with one sky, draws of 1 and 2 both use index 0.
      ASSERT_EQ(settings.skybox, gm.skyBoxes[static_cast<size_t>(std::min(drawn, count - 1))]);
      if (drawn >= count) {
        ++warned;
        EXPECT_TRUE(log.Has(LogLevel::Warning, "GameManager: skyBoxes holds " + std::to_string(count) +
                                                   " materials (0 or at least 3 expected), using the last one"));
      } else {
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
      }
    }
    EXPECT_GT(warned, 0) << "no draw went past the list; the test proves nothing";
  }
  auto keep = settings.skybox;
  // An empty list is a valid setting: the current sky stays as it is.
  gm.skyBoxes.clear();
  gm.ChangeSkyBox();
  EXPECT_EQ(settings.skybox, keep);
}

// ---- Analytics start-up ----

TEST_F(GameManagerTest, AvailableAnalyticsKeepsTheDefaultAppOnTheMainThread) {
  LogCapture log;
  game.Boot(/*withAnalytics=*/true);
  // Waits for the service's own thread. The log lines are there by then, but the app pointer is
  // not: it is handed to the main thread and set in the next frame.
  ASSERT_TRUE(game.analytics->WaitIdle());
  EXPECT_TRUE(log.Has(LogLevel::Info, "Beacon Analytics initialized"));
  EXPECT_FALSE(log.Contains("not initialized"));
  EXPECT_EQ(game.manager()->app, nullptr) << "written only by the main thread";
  game.world->RunFrames(1);
  ASSERT_NE(game.manager()->app, nullptr);
  EXPECT_EQ(game.manager()->app, game.analytics->DefaultInstance());
  EXPECT_EQ(game.analytics->dependencyChecks(), 1);
}

TEST_F(GameManagerTest, UnavailableAnalyticsLogsTheStatusAndTheGameRunsOn) {
  // The "Game" scene is held back, because its manager asks for the dependency status as it starts
  // and the status has to be set before that.
  game.Boot(/*withAnalytics=*/true, /*withGame=*/false);
  game.analytics->SetDependencyStatus(engine::DependencyStatus::UnavailableMissing);
  LogCapture log;
  game.world->LoadSceneImmediately("Game");
  ASSERT_TRUE(game.analytics->WaitIdle());
  EXPECT_TRUE(log.Has(LogLevel::Error, "Could not resolve all Beacon dependencies: UnavailableMissing"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Beacon Analytics not initialized"));
  EXPECT_FALSE(log.Has(LogLevel::Info, "Beacon Analytics initialized"));
  game.world->RunFrames(3);
  EXPECT_EQ(game.manager()->app, nullptr);
  // The failure must stay within analytics: the road still moves once the run is on.
  game.manager()->GameStart();
  game.manager()->isConnected = true;
  game.world->RunFrames(1);
  EXPECT_LT(game.road()->localPosition().z, 0.0f);
}

TEST_F(GameManagerTest, ACompletionThatArrivesAfterARestartTouchesOnlyTheLiveScene) {
  game.Boot(/*withAnalytics=*/true, /*withGame=*/false);
  game.analytics->HoldCallbacks(true);  // a slow network: nothing completes yet
  game.world->LoadSceneImmediately("Game");
  game.world->RunFrames(1);
  // A Ref turns false when its object is destroyed, which a plain pointer could not show.
  const engine::Ref<GameManager> first(game.manager());
  first->ReStart();
  game.world->RunFrames(1);
  ASSERT_FALSE(first) << "the first scene is gone";
  const engine::Ref<GameManager> second(game.manager());
  ASSERT_TRUE(second);
  // Each of the two managers has asked once, and both answers are still held back.
  EXPECT_EQ(game.analytics->dependencyChecks(), 2);

  LogCapture log;
  game.analytics->HoldCallbacks(false);
  ASSERT_TRUE(game.analytics->WaitIdle());
  game.world->RunFrames(1);  // both hand-offs run; the first finds its manager gone
  EXPECT_EQ(second->app, game.analytics->DefaultInstance());
  int initialized = 0;
  for (const auto& line : log.lines()) initialized += line.text == "Beacon Analytics initialized";
  // The service reports both completions in the log, although only the second manager is left to
  // receive the app.
  EXPECT_EQ(initialized, 2);
}

TEST_F(GameManagerTest, WithoutAnAnalyticsServiceTheCheckIsSkipped) {
  LogCapture log;
  game.Boot();
  EXPECT_TRUE(log.Has(LogLevel::Info, "GameManager: no analytics service, Beacon Analytics not initialized"));
}

// ---- Restart ----

TEST_F(GameManagerTest, ReStartReloadsGameAndReadsProgressAgain) {
  game.store.Save("stage", int32_t{3}, "SaveFile.disk");
  game.Boot();
  game.world->RunFrames(1);
  const engine::Ref<GameManager> first(game.manager());
  first->GameStart();
  first->isConnected = true;
  first->TempCoin = 12;
  first->WallCount = 4;
  // Coins start at 0, so this saves 12, and the upgrade below saves 1. The reloaded manager must
  // find both, while the unsaved TempCoin and WallCount start again at 0.
  first->GetCoin();
  first->UpgradeIncome();
  game.world->RunFrames(10);
  ASSERT_LT(game.road()->localPosition().z, 0.0f);

  auto& tweens = game.world->Service<engine::TweenManager>();
  engine::GameObject& keeper = game.world->CreateGameObject("Keeper");
  // The keeper outlives the reload, so its tween can't end merely because its target was
  // destroyed. Only the restart's own kill can stop it.
  game.world->DontDestroyOnLoad(keeper);
  engine::DOMoveX(keeper.transform(), 10.0f, 5.0f);
  ASSERT_EQ(tweens.ActiveCount(), 1);
  const int gcBefore = game.world->application.garbageCollections;
  const int loadsBefore = game.gameLoads;

  LogCapture log;
  first->ReStart();
  // Checked before another frame runs, as the kill belongs to the ReStart call and not to the
  // later reload.
  EXPECT_EQ(tweens.ActiveCount(), 0) << "every tween is killed at once";
  EXPECT_EQ(game.world->application.garbageCollections, gcBefore + 1);
  EXPECT_TRUE(first) << "the reload waits for the end of the frame";
  game.world->RunFrames(1);
  EXPECT_EQ(game.gameLoads, loadsBefore + 1);
  EXPECT_FALSE(first);
  GameManager* second = game.manager();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GameManager::Instance(*game.world), second);
  EXPECT_EQ(second->Stage, 3);
  EXPECT_EQ(second->Coin, 12);
  EXPECT_EQ(second->IncomeUpgradeCount, 1);
  EXPECT_EQ(second->TempCoin, 0);
  EXPECT_EQ(second->WallCount, 0);
  EXPECT_FALSE(second->State);
  EXPECT_EQ(second->Speed, 0.0f);
  EXPECT_FLOAT_EQ(game.road()->localPosition().z, 0.0f) << "a new road at its start";
  // No frame ran between creating the tween and killing it, so the keeper must not have left x 0.
  EXPECT_FLOAT_EQ(keeper.transform().position().x, 0.0f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GameManagerTest, ReStartTwiceInOneFrameReloadsOnce) {
  game.Boot();
  game.world->RunFrames(1);
  const int loadsBefore = game.gameLoads;
  game.manager()->ReStart();
  // The capture starts after the first call, so the line must come from the second.
  LogCapture log;
  game.manager()->ReStart();
  EXPECT_TRUE(log.Has(LogLevel::Info, "GameManager: restart already under way"));
  // Three frames give a wrongly queued second reload time to show up in the count.
  game.world->RunFrames(3);
  EXPECT_EQ(game.gameLoads, loadsBefore + 1);
  // The fresh scene can restart again.
  game.manager()->ReStart();
  // The reload needs this frame. It also shows that the restart guard doesn't carry over to the
  // new manager.
  game.world->RunFrames(1);
  EXPECT_EQ(game.gameLoads, loadsBefore + 2);
}

TEST_F(GameManagerTest, OpenCanvasShowsTheHud) {
  game.extraGame = [](engine::World& w, GameManager& gm) {
    engine::GameObject& hud = w.CreateGameObject("Hud");
    gm.canvas = engine::Ref<engine::ui::Canvas>(hud.AddComponent<engine::ui::Canvas>());
    // The HUD starts hidden, so an active object afterwards is the work of OpenCanvas.
    hud.SetActive(false);
  };
  game.Boot();
  GameManager& gm = *game.manager();
  gm.OpenCanvas();
  EXPECT_TRUE(gm.canvas->gameObject().activeSelf());
}

TEST_F(GameManagerTest, ReStartHandsThePlacedGateChoicesBackToThePool) {
  // The scene is left out at first, because the pool has to be filled before gates can be placed
  // on the road.
  game.Boot(false, false);
  engine::World& w = *game.world;
  engine::GameObject& choice = content::CreateGateChoiceTemplate(w);
  auto& pool = w.CreateGameObject("TrackObjectPool").AddComponent<game::TrackObjectPool>();
  pool.gateChoicePrefab = engine::Ref<engine::GameObject>(choice);
  pool.InitializePools({}, nullptr, nullptr);
  w.RunFrames(3);  // twelve gate choices, ten per frame
  ASSERT_TRUE(pool.IsInitialized());
  w.LoadSceneImmediately("Game");
  w.RunFrames(1);
  for (int i = 0; i < 5; ++i) {
    // Five choices go on the road at z 20, 50, 80, 110 and 140, with the road as their parent.
    engine::GameObject* placed = pool.GetGateChoice({0, 0, 20.0f + 30.0f * i}, engine::Quaternion::Identity(), game.road());
    ASSERT_NE(placed, nullptr);
    auto* manager = placed->GetComponent<game::GateManager>();
    EXPECT_NE(manager->gateList[0]->multiply, manager->gateList[1]->multiply);
  }
  ASSERT_EQ(pool.ActiveCount(), 5);
  game.manager()->ReStart();
  // The return happens inside ReStart, before the old road is destroyed. Gates still attached to
  // it would go down with it and be lost to the pool. The five come back to the seven idle ones,
  // which makes 12.
  EXPECT_EQ(pool.ActiveCount(), 0);
  EXPECT_EQ(pool.IdleCount(game::TrackObjectPool::Kind::GateChoice), 12);
  w.RunFrames(1);
  // Nothing was lost with the old road: the new one gets the same objects again.
  EXPECT_NE(pool.GetGateChoice({0, 0, 20}, engine::Quaternion::Identity(), game.road()), nullptr);
  // Still 12, so the new road's gate came from the idle ones and none was created for it.
  EXPECT_EQ(pool.InstantiatedCount("GateChoice"), 12);
}

// The scenes as content builds them: the build order, the services that outlive a reload, and a
// Game scene whose pieces are all wired (a missing reference would only show up mid-run).
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "content/scenes/HomeScene.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "game/ads/GDPR.h"
#include "game/ads/InternetConnectionChecker.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/tweeners/ChibiTweener.h"

using namespace engine;
using scenario::GameWorld;

TEST(GameScene, LoadingComesFirstAndHoldsTheServicesEveryLoadOfGameShares) {
  GameWorld g;
  LogCapture log;
  g.Boot(1, 3);
  World& w = *g.world;
  EXPECT_EQ(w.BuildIndexOf(content::kLoadingSceneName), 0);
  EXPECT_EQ(w.BuildIndexOf(content::kHomeSceneName), 1);
  EXPECT_EQ(w.BuildIndexOf(content::kGameSceneName), 2);
  EXPECT_EQ(w.GetActiveScene().name(), "Game");
  // The save cache and both pools live in the persistent scene.
  for (GameObject* service : {&game::DiskCacheManager::Instance()->gameObject(), &g.trackPool().gameObject(),
                              &g.unitPool().gameObject()})
    EXPECT_EQ(service->scene(), &w.persistentScene()) << service->name;
  const ObjectId trackPool = g.trackPool().id(), unitPool = g.unitPool().id();
  const int templatesBefore = static_cast<int>(g.content().track.hazards.InOrder().size());

  g.game().ReStart();
  g.Frames(1);
  ASSERT_TRUE(g.WaitForStage());
  EXPECT_EQ(g.trackPool().id(), trackPool) << "the same pool serves the reloaded scene";
  EXPECT_EQ(g.unitPool().id(), unitPool);
  EXPECT_EQ(static_cast<int>(g.content().track.hazards.InOrder().size()), templatesBefore);
  // Nothing in the whole boot and reload was missing.
  for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST(GameScene, EveryPieceTheRunNeedsIsWired) {
  GameWorld g;
  g.Boot(1, 3);
  game::BeatTrackManager& b = *g.builder();
  for (const Ref<GameObject>* hazard :
       {&b.cactusPrefab, &b.spinePrefab, &b.knifeLeftPrefab, &b.knifeRightPrefab, &b.hammerLeftPrefab,
        &b.hammerRightPrefab, &b.sawBladeHorizontalPrefab, &b.sawBladeAroundPrefab, &b.cactusWithJumpPadPrefab,
        &b.cactusWithJumpPadFullPrefab, &b.sideCactusPrefab, &b.sideSpinePrefab, &b.coinManagerPrefab})
    EXPECT_TRUE(*hazard);
  ASSERT_TRUE(b.roadMeshHolder && b.finishLine && b.startLine && b.roadCreator);
  game::GameManager& state = g.game();
  ASSERT_TRUE(state.Road);
  EXPECT_EQ(state.Road->rotation(), Quaternion::Identity()) << "the road's forward is +z";
  EXPECT_TRUE(b.roadMeshHolder->IsChildOf(*state.Road)) << "placed objects ride with the road";
  EXPECT_TRUE(b.finishLine->IsChildOf(*state.Road));
  EXPECT_TRUE(state.cameraController && state.mainMenu && state.cardTable && state.chibiTweener);
  EXPECT_EQ(state.skyBoxes.size(), 3u);
  EXPECT_TRUE(state.isConnected);
  game::ChibiManager& crowd = g.crowd();
  EXPECT_TRUE(crowd.card && crowd.gradeSlider && crowd.gradeTxt && crowd.landing && crowd.upgrade);
  EXPECT_TRUE(crowd.card->IsChildOf(*state.Road));
  EXPECT_EQ(b.finishLine->gameObject().tag, "Finish");

  // The survivors of the super jump come down on the card: it reaches the camera's jump target
  // about when they do, 2.3 s at 11 after the trigger meets them (around the crowd's centre).
  GameObject* jump = g.world->FindWithTag("SuperJump");
  ASSERT_NE(jump, nullptr);
  EXPECT_TRUE(jump->transform().IsChildOf(*state.Road));
  const Vector3 target = state.cameraController->GetFinishJumpTarget();
  const float survivors = crowd.transform().position().z;
  const float cardAtLanding = crowd.card->position().z - (jump->transform().position().z - survivors) - 11.0f * 2.3f;
  EXPECT_NEAR(cardAtLanding, target.z, 2.0f);
  EXPECT_NEAR(target.y, 3.0f, 1.0f) << "on the card's face, which stands 4.5 tall";
}

TEST(GameScene, TheRoadMovesOnlyWhileTheConnectionCheckerSaysOnline) {
  GameWorld g;
  g.levels = scenario::OneLevel(30);
  g.Boot(1, 5);
  game::GameManager& state = g.game();
  EXPECT_TRUE(state.reviewPanel) << "the review prompt is part of the scene";
  EXPECT_NE(g.world->FindObjectOfType<game::GDPR>(true), nullptr) << "and so is the consent flow";
  auto* checker = g.world->FindObjectOfType<game::InternetConnectionChecker>(true);
  ASSERT_NE(checker, nullptr);
  GameObject* alert = checker->connectionAlert.get();
  ASSERT_NE(alert, nullptr);
  EXPECT_FALSE(alert->activeSelf());
  g.Tap();
  ASSERT_TRUE(state.State);
  g.Seconds(1);
  const float moving = g.roadTravel();
  EXPECT_GT(moving, 5.0f);

  // The device loses its connection: the alert covers the game and the road stands still.
  g.world->application.internetReachability = NetworkReachability::NotReachable;
  g.Frames(30);
  EXPECT_FALSE(state.isConnected);
  EXPECT_TRUE(alert->activeSelf());
  EXPECT_FLOAT_EQ(g.roadTravel(), moving);
  // Back online: the run goes on where it stopped.
  g.world->application.internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  g.Seconds(1);
  EXPECT_TRUE(state.isConnected);
  EXPECT_FALSE(alert->activeSelf());
  EXPECT_GT(g.roadTravel(), moving + 5.0f);
}

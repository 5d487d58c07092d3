// The real road templates from content/ in the real pool: every hazard, the gate choice, the
// encounter and the coin cluster are pooled, handed out and filed back under their own queue.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/templates/TrackTemplates.h"
#include "engine/Tween.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/EnemyManager.h"
#include "game/flow/GameManager.h"
#include "game/stage/CoinManager.h"
#include "game/stage/Gate.h"
#include "game/stage/GateManager.h"
#include "game/stage/Obstacle.h"
#include "game/stage/TrackObjectPool.h"
#include "save/MemorySaveStore.h"

using namespace engine;
using game::TrackObjectPool;

TEST(TrackTemplates, EveryRoadTemplateIsPooledAndFiledBackByName) {
  platform::MemorySaveStore store;
  World world;
  world.time.fixedStep = 1.0f / 60.0f;
  world.saveStore = &store;
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) world.resources.SetRoot(assets);
  const content::TrackTemplates templates = content::CreateTrackTemplates(world);
  world.RegisterScene("Game", [&templates](World& w, Scene&) {
    w.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
    w.CreateGameObject("GameManager").AddComponent<game::GameManager>();
    w.CreateGameObject("Road");
  });
  world.LoadSceneImmediately("Game");
  TrackObjectPool& pool = content::CreateTrackObjectPool(world, templates);
  ASSERT_EQ(TrackObjectPool::Instance(), &pool);
  // 12 × 45 + 12 + 6 + 20 + 600 = 1178 objects, ten a frame.
  int frames = 0;
  while (!pool.IsInitialized() && frames < 200) {
    world.RunFrames(1);
    ++frames;
  }
  ASSERT_TRUE(pool.IsInitialized());
  EXPECT_EQ(frames, 117);
  EXPECT_EQ(pool.IdleCount(TrackObjectPool::Kind::Gate), -1);
  EXPECT_EQ(pool.IdleCount(TrackObjectPool::Kind::Coin), 600);

  Transform& road = world.Find("Road")->transform();
  std::vector<GameObject*> out;
  for (GameObject* hazard : templates.hazards.InOrder()) {
    ASSERT_NE(hazard, nullptr);
    GameObject* placed = pool.GetObstacle(hazard, {0, 0, 20}, hazard->transform().localRotation(), &road);
    ASSERT_NE(placed, nullptr) << hazard->name;
    EXPECT_TRUE(placed->GetComponent<game::Obstacle>()->WasPreparedByPool()) << hazard->name;
    out.push_back(placed);
  }
  GameObject* choice = pool.GetGateChoice({0, 0, 40}, {}, &road);
  ASSERT_NE(choice, nullptr);
  int multiply = 0;
  for (const auto& gate : choice->GetComponent<game::GateManager>()->gateList) multiply += gate->multiply ? 1 : 0;
  EXPECT_EQ(multiply, 1);
  GameObject* zone = pool.GetEnemyEncounter({0, 0, 60}, {}, &road, 20);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetComponentInChildren<game::EnemyManager>(true)->enemyCount.Value(), 20);
  world.FindObjectOfType<game::GameManager>()->IncomeUpgradeCount = 3;
  GameObject* cluster = pool.GetCoinManager({2.2f, 0.5f, 80}, {}, &road);
  ASSERT_NE(cluster, nullptr);
  EXPECT_GE(cluster->transform().childCount(), 9);
  world.RunFrames(30);  // every hazard in motion for half a second

  pool.ReturnAllTrackObjects();
  EXPECT_EQ(pool.ActiveCount(), 0);
  // Each hazard went back to its own queue: no template name captured another's objects.
  for (GameObject* hazard : templates.hazards.InOrder()) EXPECT_EQ(pool.IdleObstacleCount(*hazard), 45) << hazard->name;
  EXPECT_EQ(pool.IdleCount(TrackObjectPool::Kind::GateChoice), 12);
  EXPECT_EQ(pool.IdleCount(TrackObjectPool::Kind::EnemyEncounter), 6);
  EXPECT_EQ(pool.IdleCount(TrackObjectPool::Kind::CoinManager), 20);
  EXPECT_EQ(pool.IdleCount(TrackObjectPool::Kind::Coin), 600);
  // Returned hazards are still: no tween of theirs is left running.
  for (GameObject* placed : out) {
    const Vector3 before = placed->transform().localPosition();
    world.RunFrames(5);
    EXPECT_EQ(placed->transform().localPosition(), before) << placed->name;
  }
}

// The restart walk: every road object handed out in a run comes back, coins included, so the pool
// never has to grow across restarts.
#include <gtest/gtest.h>

#include "PoolFixture.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "game/stage/CoinManager.h"

using namespace engine;
using game::TrackObjectPool;
using pooltest::PoolWorld;

namespace {

// A run's road: clusters, hazards, gate choices and an encounter, and a few units that sweep
// through part of the coins so that some are collected, some mid-collection and some untouched
// when the restart comes.
void LayRoad(World& world, Transform& road) {
  TrackObjectPool& pool = *TrackObjectPool::Instance();
  for (int i = 0; i < 6; ++i) pool.GetCoinManager({i % 2 ? 2.0f : -2.0f, 0.5f, 8.0f + 6.0f * i}, {}, &road);
  pool.GetObstacle(pool.obstaclePrefabs[0], {0, 0, 12}, {}, &road);
  pool.GetObstacle(pool.obstaclePrefabs[1], {1, 0, 24}, {}, &road);
  pool.GetGateChoice({0, 0, 30}, {}, &road);
  pool.GetEnemyEncounter({0, 0, 40}, {}, &road, 4);
  // A single coin straight on the road, the way the restart walk meets most coins.
  pool.GetCoin(&road);
  for (int i = 0; i < 3; ++i) {
    GameObject& unit = pooltest::MakeUnit(world, {i % 2 ? 2.0f : -2.0f, 0.5f, 8.0f + 6.0f * i});
    (void)unit;
  }
}

}  // namespace

TEST(TrackObjectPoolRestart, FiftyRestartsLoseNoPooledObject) {
  PoolWorld w;
  w.UseSmallPool(3, 400);
  w.buildGame = [](World& world, Transform& road) {
    // Like the stage builder: wait, a frame at a time, for the pool, then place everything once.
    struct Builder : Behaviour<Builder> {
      Ref<Transform> road;
      bool placed = false;
      void Update() override {
        const TrackObjectPool* pool = TrackObjectPool::Instance();
        if (placed || !pool || !pool->IsInitialized()) return;
        placed = true;
        LayRoad(world(), *road);
      }
    };
    world.CreateGameObject("Builder").AddComponent<Builder>().road = Ref<Transform>(road);
  };
  TrackObjectPool& pool = w.Boot();
  w.FillPool();
  ASSERT_TRUE(pool.IsInitialized());
  const int coinsMade = pool.InstantiatedCount("Coin");
  ASSERT_EQ(coinsMade, 400);

  Random::InitState(7);
  int collectedTotal = 0;
  for (int restart = 0; restart < 50; ++restart) {
    w.game().IncomeUpgradeCount = 1 + restart % 4;  // 3 to 16 coins a cluster
    // Let a few frames pass: contacts collect coins; a restart at an odd frame count leaves some
    // mid-way through their collect animation.
    w.world->RunFrames(2 + restart % 40);
    collectedTotal += w.game().TempCoin;
    ASSERT_GT(pool.ActiveCount(), 0);

    pool.ReturnAllTrackObjects();
    ASSERT_EQ(pool.ActiveCount(), 0) << "restart " << restart;
    w.game().ReStart();
    w.world->RunFrames(1);  // the reload happens at the end of this frame
    ASSERT_EQ(pool.ActiveCount(), 0) << "restart " << restart;
    ASSERT_EQ(pool.IdleCount(TrackObjectPool::Kind::Coin), coinsMade) << "restart " << restart;
    ASSERT_EQ(pool.InstantiatedCount("Coin"), coinsMade) << "the pool had to grow at restart " << restart;
    ASSERT_EQ(pool.IdleCount(TrackObjectPool::Kind::CoinManager), 6);  // 4 made ahead, 2 added in the first run
    ASSERT_EQ(pool.IdleCount(TrackObjectPool::Kind::GateChoice), 2);
    ASSERT_EQ(pool.IdleCount(TrackObjectPool::Kind::EnemyEncounter), 2);
    ASSERT_EQ(pool.IdleObstacleCount(*w.hazards[0]), 3);
    // Every idle coin is parked, hidden and at its template size, ready for the next run.
    for (Transform* child : pool.container()->children()) {
      GameObject& o = child->gameObject();
      ASSERT_FALSE(o.activeSelf()) << o.name;
      if (o.name.rfind("Coin_Pooled_", 0) == 0) {
        ASSERT_EQ(o.transform().localScale(), Vector3::One()) << o.name;
      }
    }
  }
  EXPECT_GT(collectedTotal, 0) << "the scenario should collect coins";
}

TEST(TrackObjectPoolRestart, TheWalkLogsHowManyItReturns) {
  PoolWorld w;
  w.UseSmallPool();
  auto small = w.configure;
  w.configure = [small](TrackObjectPool& p) {
    small(p);
    p.enableDebugLogs = true;
  };
  TrackObjectPool& pool = w.Boot();
  w.FillPool();
  w.game().IncomeUpgradeCount = 1;
  Random::InitState(3);
  GameObject* cluster = pool.GetCoinManager({0, 0.5f, 10}, {}, &w.road());
  pool.GetGate({}, {}, &w.road());
  const int coins = static_cast<int>(cluster->GetComponent<game::CoinManager>()->spawnedCoins.size());
  ASSERT_GE(coins, 3);
  LogCapture log;
  pool.ReturnAllTrackObjects();
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Returning " + std::to_string(coins + 2) + " active objects to pool"));
  EXPECT_EQ(pool.ActiveCount(), 0);
  log.Clear();
  pool.ReturnAllTrackObjects();
  EXPECT_TRUE(log.lines().empty());
}

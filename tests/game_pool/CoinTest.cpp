// Coin clusters: the fill by income level, the spiral, the bob, collection into the run's coins,
// and the coins given back when a cluster is switched off.
#include <gtest/gtest.h>

#include <cmath>

#include "PoolFixture.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "game/stage/Coin.h"
#include "game/stage/CoinManager.h"

using namespace engine;
using game::CoinManager;
using game::TrackObjectPool;
using pooltest::PoolWorld;

TEST(CoinCount, EachIncomeLevelDrawsWithinItsRange) {
  struct Case {
    int level, lowest, highest;
  };
  // Levels 0, 17 and 18+ have crossing or equal bounds: swapped, drawn from [low, high); equal gives the bound.
  const Case cases[] = {{0, 1, 2},   {1, 3, 4},   {2, 6, 8},   {3, 9, 12},  {5, 15, 20},
                        {12, 36, 48}, {13, 39, 50}, {16, 48, 50}, {17, 51, 51}, {18, 51, 53}, {27, 51, 80}};
  Random::InitState(11);
  for (const Case& c : cases) {
    int seenLow = 1000, seenHigh = -1;
    for (int i = 0; i < 2000; ++i) {
      const int n = CoinManager::DrawCoinCount(c.level);
      seenLow = std::min(seenLow, n);
      seenHigh = std::max(seenHigh, n);
    }
    EXPECT_EQ(seenLow, c.lowest) << "level " << c.level;
    EXPECT_EQ(seenHigh, c.highest) << "level " << c.level;
  }
}

struct CoinTest : ::testing::Test {
  PoolWorld w;
  TrackObjectPool* pool = nullptr;
  void SetUp() override {
    w.UseSmallPool(1, 120);
    pool = &w.Boot();
    w.FillPool();
    ASSERT_TRUE(pool->IsInitialized());
  }
  CoinManager& FetchCluster(Vector3 at) {
    GameObject* cluster = pool->GetCoinManager(at, {}, &w.road());
    EXPECT_NE(cluster, nullptr);
    return *cluster->GetComponent<CoinManager>();
  }
};

TEST_F(CoinTest, AClusterFillsItselfFromThePoolByIncomeLevel) {
  Random::InitState(5);
  w.game().IncomeUpgradeCount = 3;
  const int idle = pool->IdleCount(TrackObjectPool::Kind::Coin);
  CoinManager& cluster = FetchCluster({2.2f, 0.5f, 20});
  const int n = static_cast<int>(cluster.spawnedCoins.size());
  EXPECT_GE(n, 9);
  EXPECT_LE(n, 12);
  EXPECT_EQ(cluster.transform().childCount(), n);
  EXPECT_EQ(pool->IdleCount(TrackObjectPool::Kind::Coin), idle - n);
  for (const auto& coin : cluster.spawnedCoins) {
    EXPECT_TRUE(coin->activeInHierarchy());
    EXPECT_TRUE(pool->IsActive(*coin));
  }
  // Spiral: coin i at radius √i·DistanceFactor and angle Radius·i; the first at the centre.
  for (int i = 0; i < n; ++i) {
    const Vector3 p = cluster.transform().GetChild(i)->localPosition();
    const float r = std::sqrt(static_cast<float>(i)) * cluster.DistanceFactor;
    EXPECT_NEAR(p.x, r * std::cos(cluster.Radius * i), 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, r * std::sin(cluster.Radius * i), 1e-4f);
  }
}

TEST_F(CoinTest, TheClusterBobsUpByATenthAndBackEveryTwoSeconds) {
  CoinManager& cluster = FetchCluster({0, 0.5f, 20});
  const float y0 = cluster.transform().localPosition().y;
  w.world->RunFrames(60);
  EXPECT_NEAR(cluster.transform().localPosition().y, y0 + 0.1f, 2e-3f);
  w.world->RunFrames(60);
  EXPECT_NEAR(cluster.transform().localPosition().y, y0, 2e-3f);
}

TEST_F(CoinTest, AUnitCollectsACoinIntoTheRunsTally) {
  w.game().IncomeUpgradeCount = 3;
  CoinManager& cluster = FetchCluster({0, 0.5f, 20});
  cluster.DistanceFactor = 3.0f;  // spread out, so a unit touches one coin only
  cluster.FormatCoin();
  GameObject* coin = cluster.spawnedCoins[0].get();  // the centre coin
  const int idle = pool->IdleCount(TrackObjectPool::Kind::Coin);
  // Two units on the same coin in the same frame: collected once.
  pooltest::MakeUnit(*w.world, coin->transform().position());
  pooltest::MakeUnit(*w.world, coin->transform().position());
  w.world->RunFrames(1);
  EXPECT_EQ(w.game().TempCoin, 1);
  EXPECT_FALSE(coin->GetComponent<Collider>()->enabled());
  const float y0 = coin->transform().position().y;
  w.world->RunFrames(24);
  EXPECT_LT(coin->transform().localScale().x, 0.7f);  // shrinking on its way up
  EXPECT_GT(coin->transform().position().y, y0 + 1.5f);
  w.world->RunFrames(8);  // past the half second
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(coin->transform().parent(), pool->container());
  EXPECT_EQ(coin->transform().localScale(), Vector3::One());
  EXPECT_EQ(pool->IdleCount(TrackObjectPool::Kind::Coin), idle + 1);
  EXPECT_FALSE(pool->IsActive(*coin));
  EXPECT_EQ(w.game().TempCoin, 1);

  // Only crowd units collect.
  GameObject& other = w.world->CreateGameObject("NotAUnit");
  other.transform().SetPosition(cluster.spawnedCoins[1]->transform().position());
  other.AddComponent<BoxCollider>();
  w.world->RunFrames(2);
  EXPECT_EQ(w.game().TempCoin, 1);
}

TEST_F(CoinTest, AClusterReturnedWithTwoCoinsCollectedGivesBackOnlyTheOthers) {
  w.game().IncomeUpgradeCount = 2;
  const int idle = pool->IdleCount(TrackObjectPool::Kind::Coin);
  CoinManager& cluster = FetchCluster({0, 0.5f, 20});
  const int n = static_cast<int>(cluster.spawnedCoins.size());
  pool->ReturnCoin(cluster.spawnedCoins[1].get());
  pool->ReturnCoin(cluster.spawnedCoins[3].get());
  // The two collected coins go straight out again into another cluster.
  CoinManager& other = FetchCluster({0, 0.5f, 40});
  const int m = static_cast<int>(other.spawnedCoins.size());
  EXPECT_EQ(pool->IdleCount(TrackObjectPool::Kind::Coin), idle - n - m + 2);

  LogCapture log;
  pool->ReturnObject(&cluster.gameObject());
  EXPECT_TRUE(cluster.spawnedCoins.empty());
  EXPECT_EQ(pool->IdleCount(TrackObjectPool::Kind::Coin), idle - m);
  EXPECT_EQ(other.transform().childCount(), m);  // nothing taken from the other cluster
  EXPECT_FALSE(log.Contains("is not active"));
  EXPECT_EQ(pool->ActiveCount(), 1 + m);
}

TEST_F(CoinTest, AClusterUsedTwiceFillsAfreshEachTime) {
  Random::InitState(21);
  w.game().IncomeUpgradeCount = 12;
  CoinManager& cluster = FetchCluster({0, 0.5f, 20});
  const size_t first = cluster.spawnedCoins.size();
  pool->ReturnObject(&cluster.gameObject());
  EXPECT_TRUE(cluster.spawnedCoins.empty());
  EXPECT_EQ(cluster.transform().childCount(), 0);
  // Four clusters are made ahead: the fifth fetch hands the first one out again.
  for (int i = 0; i < 3; ++i) FetchCluster({0, 0.5f, 30.0f + i});
  CoinManager& again = FetchCluster({0, 0.5f, 50});
  ASSERT_EQ(&again, &cluster);
  EXPECT_GE(cluster.spawnedCoins.size(), 36u);
  EXPECT_EQ(cluster.transform().childCount(), static_cast<int>(cluster.spawnedCoins.size()));
  EXPECT_GE(first, 36u);
}

TEST(CoinWithoutPool, AClusterPlacedWithoutThePoolMakesItsOwnCoins) {
  PoolWorld w;
  w.buildGame = [&w](World& world, Transform& road) {
    world.Instantiate(*w.coins.cluster, &road);
  };
  w.world->RegisterScene("Only", nullptr);
  LogCapture log;
  w.world->LoadSceneImmediately("Game");
  w.world->RunFrames(1);  // the cluster's first frame
  EXPECT_TRUE(log.Has(LogLevel::Warning, "CoinManager: TrackObjectPool not available, using Instantiate (not optimal)"));
  auto* cluster = w.world->FindObjectOfType<CoinManager>();
  ASSERT_NE(cluster, nullptr);
  EXPECT_GE(cluster->transform().childCount(), 1);
  EXPECT_LE(cluster->transform().childCount(), 2);  // income level 0 of a new player
}

// The four clusters made ahead run out; the fifth is made on the spot. It must fill and bob in
// its own place on the road like the others, not sink towards the pool's container.
TEST_F(CoinTest, AClusterMadeOnDemandBobsAboutItsOwnPlace) {
  Random::InitState(9);
  w.game().IncomeUpgradeCount = 2;
  std::vector<CoinManager*> clusters;
  for (int i = 0; i < 5; ++i) clusters.push_back(&FetchCluster({1.0f, 0.5f, 20.0f + 10.0f * i}));
  ASSERT_EQ(clusters[4]->gameObject().name, "CoinManager_Pooled_4");
  EXPECT_TRUE(w.coins.cluster->activeSelf()) << "the template is left as it was";
  for (CoinManager* cluster : clusters) {
    EXPECT_GE(cluster->spawnedCoins.size(), 6u) << cluster->gameObject().name;
    EXPECT_EQ(cluster->transform().childCount(), static_cast<int>(cluster->spawnedCoins.size()));
  }
  w.world->RunFrames(60);
  for (CoinManager* cluster : clusters)
    EXPECT_NEAR(cluster->transform().position().y, 0.6f, 2e-3f) << cluster->gameObject().name;
  w.world->RunFrames(60);
  for (CoinManager* cluster : clusters)
    EXPECT_NEAR(cluster->transform().position().y, 0.5f, 2e-3f) << cluster->gameObject().name;
  // The spiral is laid out round the cluster's own centre.
  const Vector3 centre = clusters[4]->transform().position();
  EXPECT_LT(Distance(clusters[4]->spawnedCoins[0]->transform().position(), centre), 1e-4f);
}

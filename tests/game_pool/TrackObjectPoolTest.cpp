// The pool's warm-up over frames, fetches by kind, returns by recorded queue, and its log and overlay texts.
#include <gtest/gtest.h>

#include "PoolFixture.h"
#include "engine/Physics.h"
#include "game/stage/CoinManager.h"
#include "game/stage/PooledObject.h"
#include "game/stage/obstacles/Cactus.h"
#include "game/crowd/EnemyManager.h"

using namespace engine;
using game::TrackObjectPool;
using pooltest::PoolWorld;

namespace {

// The bound is strict and measures the distance between the two points, so rounding from
// parent-to-local conversion passes while a real offset on a single axis does not.
bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return Distance(a, b) < eps; }

// Adds up the made-object counts of every key, so a test can follow the warm-up without knowing
// which queue is being filled at the time.
int TotalCreated(const TrackObjectPool& pool) {
  int total = 0;
  for (const auto& [key, count] : pool.InstantiatedCounts()) total += count;
  return total;
}

}  // namespace

// Only templates are set here, so the pool keeps its own default sizes. The figures below depend
// on those defaults and on the ten-per-step rate; a change to either means working them out again.
TEST(TrackObjectPoolWarmUp, DefaultSizesMakeTenPerFrameUntilEveryQueueIsFull) {
  PoolWorld w;
  // The configure hook runs inside Boot, before the pool wakes, so it is the last chance to set
  // fields that the automatic start reads. Capturing w by reference is fine because w outlives the
  // pool it owns.
  w.configure = [&w](TrackObjectPool& p) {
    p.enableDebugLogs = true;
    // Two hazard templates and an empty entry, which is skipped.
    p.obstaclePrefabs = {Ref<GameObject>(w.hazards[0]), Ref<GameObject>(w.hazards[1]), nullptr};
    p.gatePrefab = Ref<GameObject>(w.gate);
    p.gateChoicePrefab = Ref<GameObject>(w.gateChoice);
    p.enemyEncounterPrefab = Ref<GameObject>(w.encounter);
    // No coin template is given. The pool takes it from the cluster template, which the
    // "Auto-extracted" line confirms, and the 600 coins below depend on that.
    p.coinManagerPrefab = Ref<GameObject>(w.coins.cluster);
  };
  LogCapture log;
  TrackObjectPool& pool = w.Boot();
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Initialized"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Auto-extracted coin prefab from CoinManager: Coin"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Prefabs assigned in Inspector, starting auto-initialization"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Starting progressive initialization..."));
  // The first ten exist as soon as Boot returns, before this test runs a frame. That is why the
  // loop expects 10 × (frame + 1) and not 10 × frame.
  EXPECT_EQ(TotalCreated(pool), 10);

  // 2 × 45 + 3 + 12 + 6 + 20 + 600 = 731 objects: ten at creation, ten in each of the next 72
  // frames, and the last one in the 74th step of the routine.
  for (int frame = 1; frame <= 72; ++frame) {
    w.world->RunFrames(1);
    ASSERT_EQ(TotalCreated(pool), 10 * (frame + 1)) << "frame " << frame;
    // After frame 72 the total is 730, one short of 731, and the pool must still report that it is
    // not ready.
    ASSERT_FALSE(pool.IsInitialized());
  }
  w.world->RunFrames(1);
  EXPECT_EQ(TotalCreated(pool), 731);
  EXPECT_TRUE(pool.IsInitialized());
  // The summary says 2 types although three entries were listed: the empty entry does not count as
  // a queue.
  EXPECT_TRUE(log.Has(LogLevel::Info,
                      "TrackObjectPool: Initialization complete - Obstacles: 2 types, Gates: 3, CoinManagers: 20, Coins: 600"));

  EXPECT_EQ(pool.IdleObstacleCount(*w.hazards[0]), 45);
  EXPECT_EQ(pool.IdleCount(TrackObjectPool::Kind::Coin), 600);
  // Made-object counts for hazards are kept per template, under "Obstacle_" followed by the
  // template's name.
  EXPECT_EQ(pool.InstantiatedCount("Obstacle_HzTestB"), 45);
  EXPECT_EQ(pool.ActiveCount(), 0);

  // Everything idle is inactive and parked under the pool's own container, which survives loads.
  Transform* container = pool.container();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->gameObject().name, "TrackObjectPoolContainer");
  EXPECT_EQ(container->parent(), &pool.transform());
  EXPECT_EQ(container->childCount(), 731);
  // Children stand in the order they were made, so positions show where each kind starts: hazards
  // 0 to 89, gates 90 to 92, gate choices 93 to 104, then 6 encounters and 20 clusters, and coins
  // from 131 to 730.
  EXPECT_EQ(container->GetChild(0)->gameObject().name, "HzTestA_Pooled_0");
  EXPECT_EQ(container->GetChild(90)->gameObject().name, "Gate_Pooled_0");
  EXPECT_EQ(container->GetChild(93)->gameObject().name, "GateChoice_Pooled_0");
  EXPECT_EQ(container->GetChild(730)->gameObject().name, "Coin_Pooled_599");
  for (Transform* child : container->children()) ASSERT_FALSE(child->gameObject().activeSelf());
  EXPECT_EQ(container->gameObject().scene(), &w.world->persistentScene());
}

// An empty hazard list alone holds back the automatic start, even with the other templates set.
// Filling then begins only when InitializePools is called.
TEST(TrackObjectPoolWarmUp, AnEmptyHazardListWaitsForManualInitialisation) {
  PoolWorld w;
  w.UseSmallPool();
  // The hook is copied before it is replaced. A new hook that called w.configure itself would call
  // itself without end.
  auto small = w.configure;
  w.configure = [small](TrackObjectPool& p) {
    small(p);
    p.obstaclePrefabs.clear();
    p.enableDebugLogs = true;
  };
  LogCapture log;
  TrackObjectPool& pool = w.Boot();
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: No prefabs assigned, waiting for manual initialization"));
  w.world->RunFrames(5);
  EXPECT_FALSE(pool.IsInitialized());
  // The container does not exist until filling starts, so code that reads it earlier has to expect
  // null.
  EXPECT_EQ(pool.container(), nullptr);

  pool.InitializePools({Ref<GameObject>(w.hazards[1])}, nullptr, nullptr);
  // This second call comes while the first is still filling. It must be ignored whole: its empty
  // list does not replace the hazard registered a line earlier, as the idle count of 2 shows after
  // the fill.
  pool.InitializePools({}, nullptr, nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Initialization already in progress, skipping"));
  w.FillPool();
  ASSERT_TRUE(pool.IsInitialized());
  EXPECT_EQ(pool.IdleObstacleCount(*w.hazards[1]), 2);
  // -1 means that the template has no queue at all; a queue that exists but is empty reports 0.
  EXPECT_EQ(pool.IdleObstacleCount(*w.hazards[0]), -1);
  pool.InitializePools({}, nullptr, nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Already initialized, skipping"));
}

TEST(TrackObjectPoolWarmUp, EveryFetchFailsWithItsOwnErrorWhileFilling) {
  PoolWorld w;
  // With 30 objects per hazard template, the ten made during Boot are all hazards, so the warm-up
  // is still far from done when the fetches run.
  w.UseSmallPool(30);
  TrackObjectPool& pool = w.Boot();
  ASSERT_FALSE(pool.IsInitialized());
  Transform& road = w.road();
  struct Case {
    const char* error;
    std::function<GameObject*()> fetch;
  };
  const Case cases[] = {
      {"TrackObjectPool: Not initialized! Call InitializePools first.",
       [&] { return pool.GetObstacle(w.hazards[0], {}, {}, &road); }},
      {"TrackObjectPool: Gate pool not initialized!", [&] { return pool.GetGate({}, {}, &road); }},
      {"TrackObjectPool: GateChoice pool not initialized!", [&] { return pool.GetGateChoice({}, {}, &road); }},
      {"TrackObjectPool: EnemyEncounter pool not initialized!",
       [&] { return pool.GetEnemyEncounter({}, {}, &road, 5); }},
      {"TrackObjectPool: CoinManager pool not initialized!", [&] { return pool.GetCoinManager({}, {}, &road); }},
      {"TrackObjectPool: Coin pool not initialized!", [&] { return pool.GetCoin(&road); }},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh capture, so an error logged by an earlier fetch cannot satisfy a
    // later check.
    LogCapture log;
    EXPECT_EQ(c.fetch(), nullptr) << c.error;
    EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << c.error;
  }
}

TEST(TrackObjectPoolWarmUp, InformationalLinesStaySilentWithoutDebugLogs) {
  PoolWorld w;
  w.UseSmallPool();
  LogCapture log;
  TrackObjectPool& pool = w.Boot();
  w.FillPool();
  GameObject* hazard = pool.GetObstacle(w.hazards[0], {}, {}, &w.road());
  pool.ReturnObject(hazard);
  // The second return of the same hazard and the null return each write a line when debug logs are
  // on, so they exercise the silent paths as well.
  pool.ReturnObject(hazard);
  pool.ReturnObject(nullptr);
  // A search that may only match at position 0 tests for the prefix. Lines from other parts of the
  // world are allowed; one that starts with the pool's name is not.
  for (const LogLine& line : log.lines()) EXPECT_EQ(line.text.rfind("TrackObjectPool:", 0), std::string::npos) << line.text;
}

TEST(TrackObjectPoolWarmUp, AHazardQueueMadeWithNoObjectsGrowsFromIndexZero) {
  PoolWorld w;
  // Zero hazards per template still registers the templates. Each fetch below then finds an empty
  // queue and has to make its object on the spot.
  w.UseSmallPool(0);
  TrackObjectPool& pool = w.Boot();
  w.FillPool();
  ASSERT_TRUE(pool.IsInitialized());
  EXPECT_EQ(pool.IdleObstacleCount(*w.hazards[0]), 0) << "the queue exists, empty";
  EXPECT_EQ(pool.InstantiatedCount("Obstacle_HzTestA"), 0);
  std::vector<GameObject*> fetched;
  for (int i = 0; i < 3; ++i) fetched.push_back(pool.GetObstacle(w.hazards[0], {0, 0, 10.0f * i}, {}, &w.road()));
  ASSERT_NE(fetched[0], nullptr);
  EXPECT_EQ(fetched[0]->name, "HzTestA_Pooled_0");
  EXPECT_EQ(fetched[2]->name, "HzTestA_Pooled_2");
  // Returned in the order they were fetched, so index 0 is again at the front and the next fetch
  // must hand it out.
  for (GameObject* hazard : fetched) pool.ReturnObject(hazard);
  EXPECT_EQ(pool.IdleObstacleCount(*w.hazards[0]), 3);
  EXPECT_EQ(pool.GetObstacle(w.hazards[0], {}, {}, &w.road()), fetched[0]) << "oldest first after growing";
}

// Gives each test its own world with a filled small pool: 2 objects per hazard template, 3 gates,
// 2 gate choices, 2 encounters and 40 coins. Debug logs are on because many checks read the
// informational lines. The counts in the tests below rest on these sizes.
struct PoolTest : ::testing::Test {
  PoolWorld w;
  TrackObjectPool* pool = nullptr;
  void SetUp() override {
    w.UseSmallPool();
    auto small = w.configure;
    w.configure = [small](TrackObjectPool& p) {
      small(p);
      p.enableDebugLogs = true;
    };
    pool = &w.Boot();
    w.FillPool();
    ASSERT_TRUE(pool->IsInitialized());
  }
};

TEST_F(PoolTest, AHazardIsPlacedScaledAndShownThenFiledBackUnderItsTemplate) {
  Transform& road = w.road();
  // The road is moved off the origin to show that a fetch takes a world position: the hazard ends
  // at z = 20, where adding the road's offset would give 25.
  road.SetPosition({0, 0, 5});
  GameObject* first = pool->GetObstacle(w.hazards[1], {1, 0, 20}, Quaternion::Euler(0, 90, 0), &road);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "HzTestB_Pooled_0");
  EXPECT_EQ(first->transform().parent(), &road);
  EXPECT_TRUE(Near(first->transform().position(), {1, 0, 20}));
  EXPECT_TRUE(Near(first->transform().localScale(), {2, 2, 2}));
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_TRUE(first->GetComponent<game::Cactus>()->WasPreparedByPool());
  EXPECT_TRUE(pool->IsActive(*first));
  EXPECT_EQ(pool->IdleObstacleCount(*w.hazards[1]), 1);

  // A part hidden during its last use shows again on the next fetch.
  first->transform().GetChild(0)->gameObject().SetActive(false);
  pool->ReturnObject(first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(first->transform().parent(), pool->container());
  EXPECT_EQ(pool->IdleObstacleCount(*w.hazards[1]), 2);
  EXPECT_EQ(pool->ActiveCount(), 0);

  // Oldest idle first: the other made-ahead one, then the returned one.
  GameObject* second = pool->GetObstacle(w.hazards[1], {}, {}, &road);
  GameObject* third = pool->GetObstacle(w.hazards[1], {}, {}, &road);
  EXPECT_EQ(second->name, "HzTestB_Pooled_1");
  EXPECT_EQ(third, first);
  EXPECT_TRUE(first->transform().GetChild(0)->gameObject().activeInHierarchy());

  LogCapture log;
  // Both made-ahead objects are out, so this fetch finds the queue empty and makes a third. Its
  // index carries on from the two already made, which keeps names distinct.
  GameObject* extra = pool->GetObstacle(w.hazards[1], {}, {}, &road);
  EXPECT_EQ(extra->name, "HzTestB_Pooled_2");
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Expanded obstacle pool for HzTestB"));
  EXPECT_EQ(pool->ActiveCount(), 3);
}

TEST_F(PoolTest, ATemplateNeverRegisteredGetsItsOwnQueueOnFirstFetch) {
  GameObject& other = w.world->CreateTemplate("HzLate");
  other.transform().SetLocalScale({3, 1, 3});
  LogCapture log;
  // One fetch does two things here: it registers a queue for the unknown template, then grows it
  // because it is empty. Both lines are logged, and the new object starts at index 0.
  GameObject* late = pool->GetObstacle(&other, {0, 0, 4}, {}, &w.road());
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->name, "HzLate_Pooled_0");
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Creating new pool for HzLate"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Expanded obstacle pool for HzLate"));
  EXPECT_TRUE(Near(late->transform().localScale(), {3, 1, 3}));
  pool->ReturnObject(late);
  // The return finds the queue that the fetch registered, so a late template is pooled from then
  // on like the others.
  EXPECT_EQ(pool->IdleObstacleCount(other), 1);
  EXPECT_EQ(pool->InstantiatedCount("Obstacle_HzLate"), 1);

  LogCapture nullLog;
  EXPECT_EQ(pool->GetObstacle(nullptr, {}, {}, &w.road()), nullptr);
  EXPECT_TRUE(nullLog.Has(LogLevel::Error, "TrackObjectPool: Prefab is null!"));
}

TEST_F(PoolTest, AFourthGateContinuesTheIndicesAndAllFourComeBack) {
  std::vector<GameObject*> gates;
  LogCapture log;
  // Three gates are made ahead, so indices 0 to 2 come from the queue and the fourth pass makes
  // index 3.
  for (int i = 0; i < 4; ++i) gates.push_back(pool->GetGate({0, 0, 10.0f * i}, {}, &w.road()));
  EXPECT_EQ(gates[3]->name, "Gate_Pooled_3");
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Expanded gate pool"));
  for (GameObject* g : gates) pool->ReturnObject(g);
  EXPECT_EQ(pool->IdleCount(TrackObjectPool::Kind::Gate), 4);
  EXPECT_EQ(pool->ActiveCount(), 0);

  // Returning a gate that is already idle must not file it again. A second entry would raise the
  // idle count to 5 and let two later fetches hand out the same gate.
  pool->ReturnObject(gates[0]);
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Object Gate_Pooled_0 is not active, skipping return"));
  EXPECT_EQ(pool->IdleCount(TrackObjectPool::Kind::Gate), 4);
  pool->ReturnObject(nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Attempted to return null object"));
}

TEST_F(PoolTest, AGateKeepsItsWorldScaleAndAGateChoiceTakesItsTemplateScale) {
  Transform& road = w.road();
  // A scaled road separates the two rules. The gate keeps world scale 1, so its local scale
  // becomes 1 / 2 = 0.5; the gate choice gets its template's local scale and is therefore enlarged
  // along with the road.
  road.SetLocalScale({2, 2, 2});
  GameObject* gate = pool->GetGate({0, 0, 10}, {}, &road);
  GameObject* choice = pool->GetGateChoice({0, 0, 20}, {}, &road);
  EXPECT_TRUE(Near(gate->transform().lossyScale(), {1, 1, 1}));
  EXPECT_TRUE(Near(gate->transform().localScale(), {0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(Near(choice->transform().localScale(), w.gateChoice->transform().localScale()));
  EXPECT_EQ(choice->name, "GateChoice_Pooled_0");
  pool->ReturnObject(choice);
  pool->ReturnObject(gate);
  // "GateChoice" is tested before "Gate": each lands in its own queue.
  EXPECT_EQ(pool->IdleCount(TrackObjectPool::Kind::GateChoice), 2);
  EXPECT_EQ(pool->IdleCount(TrackObjectPool::Kind::Gate), 3);
}

TEST_F(PoolTest, AnEncounterIsRebuiltForItsSizeWithEveryColliderOn) {
  GameObject* zone = pool->GetEnemyEncounter({0, 0, 30}, {}, &w.road(), 12);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->name, "EnemyEncounter_Pooled_0");
  // The true argument includes inactive children in the search.
  auto* group = zone->GetComponentInChildren<game::EnemyManager>(true);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->transform().childCount(), 12);
  EXPECT_EQ(group->enemyCount.Value(), 12);
  // The fight ends by switching the zone off with its trigger; the next use restores both.
  zone->GetComponent<BoxCollider>()->SetEnabled(false);
  group->Attack = true;
  pool->ReturnObject(zone);
  // The attack flag is cleared on return, not on the next fetch, so a parked group is no longer
  // attacking.
  EXPECT_FALSE(group->Attack);
  // Two encounters exist and the oldest idle one goes first: this fetch gets the unused one, and
  // the next gets the returned zone, now for 3 enemies instead of 12.
  GameObject* again = pool->GetEnemyEncounter({0, 0, 30}, {}, &w.road(), 3);
  GameObject* third = pool->GetEnemyEncounter({0, 0, 30}, {}, &w.road(), 3);
  EXPECT_NE(again, zone);
  EXPECT_EQ(third, zone);
  EXPECT_TRUE(zone->GetComponent<BoxCollider>()->enabled());
  w.world->RunFrames(1);  // the old enemies leave at the end of the frame
  EXPECT_EQ(group->transform().childCount(), 3);
}

// A return follows the queue the object was made for: names are for people and logs.
TEST_F(PoolTest, AReturnGoesToTheQueueTheObjectWasMadeForWhateverItIsCalled) {
  using Kind = TrackObjectPool::Kind;
  // Idle counts are taken before anything is fetched. A return to the wrong queue would leave one
  // count too low and another too high, so comparing each with its start value catches it.
  const int coinsIdle = pool->IdleCount(Kind::Coin);
  const int gatesIdle = pool->IdleCount(Kind::Gate);
  const int choicesIdle = pool->IdleCount(Kind::GateChoice);
  const int hazardsAIdle = pool->IdleObstacleCount(*w.hazards[0]);
  const int hazardsBIdle = pool->IdleObstacleCount(*w.hazards[1]);

  GameObject* coin = pool->GetCoin(&w.road());
  GameObject* gate = pool->GetGate({}, {}, &w.road());
  GameObject* hazard = pool->GetObstacle(w.hazards[0], {}, {}, &w.road());
  ASSERT_TRUE(coin && gate && hazard);
  coin->name = "Gate_Pooled_9";          // the name rule would file it as a gate
  gate->name = "GateChoice_Pooled_5";    // ... this one as a gate choice
  hazard->name = w.hazards[1]->name + "_Pooled_7";  // ... and this one under the other template
  LogCapture log;
  for (GameObject* o : {coin, gate, hazard}) pool->ReturnObject(o);
  EXPECT_FALSE(log.Has(LogLevel::Info, "TrackObjectPool: Could not determine pool for"));
  EXPECT_EQ(pool->ActiveCount(), 0);
  EXPECT_EQ(pool->IdleCount(Kind::Coin), coinsIdle);
  EXPECT_EQ(pool->IdleCount(Kind::Gate), gatesIdle);
  EXPECT_EQ(pool->IdleCount(Kind::GateChoice), choicesIdle);
  EXPECT_EQ(pool->IdleObstacleCount(*w.hazards[0]), hazardsAIdle);
  EXPECT_EQ(pool->IdleObstacleCount(*w.hazards[1]), hazardsBIdle);
  // A coin is parked at its template's size, so a scale left over from its last use does not carry
  // into the next.
  EXPECT_TRUE(Near(coin->transform().localScale(), w.coins.coin->transform().localScale()));
}

// Only an object without a mark of its own (here the mark was taken off) is filed by its name;
// a name that fits no queue leaves it parked but still on loan, with a line.
TEST_F(PoolTest, AnObjectWithoutItsMarkIsFiledByItsName) {
  using Kind = TrackObjectPool::Kind;
  const int gatesIdle = pool->IdleCount(Kind::Gate);
  const int choicesIdle = pool->IdleCount(Kind::GateChoice);
  GameObject* byName = pool->GetGate({}, {}, &w.road());
  GameObject* renamed = pool->GetGate({}, {}, &w.road());
  ASSERT_TRUE(byName && renamed);
  // Destroy takes effect at the end of the frame, so a frame has to run before the mark is really
  // gone and the name rule can apply.
  for (GameObject* o : {byName, renamed}) w.world->Destroy(o->GetComponent<game::PooledObject>());
  w.world->RunFrames(1);
  ASSERT_EQ(byName->GetComponent<game::PooledObject>(), nullptr);
  byName->name = "GateChoice_Pooled_8";
  renamed->name = "Renamed";
  LogCapture log;
  pool->ReturnObject(byName);
  pool->ReturnObject(renamed);
  EXPECT_EQ(pool->IdleCount(Kind::GateChoice), choicesIdle + 1);
  // Both objects left the gate queue and neither returned to it, 3 down to 1, while the choice
  // queue went from 2 to 3 through the renamed gate.
  EXPECT_EQ(pool->IdleCount(Kind::Gate), gatesIdle - 2);
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Could not determine pool for Renamed"));
  EXPECT_FALSE(renamed->activeSelf());
  EXPECT_EQ(renamed->transform().parent(), pool->container());
  // The object with no matching queue still counts as active, although it is hidden and parked in
  // the container.
  EXPECT_EQ(pool->ActiveCount(), 1);
}

// A copy of a pooled object carries the mark along, but the mark is believed on the original only.
TEST_F(PoolTest, ACopyOfAPooledObjectIsNotThePools) {
  GameObject* coin = pool->GetCoin(&w.road());
  ASSERT_NE(coin, nullptr);
  GameObject& copy = w.world->Instantiate(*coin, &w.road());
  const auto* original = coin->GetComponent<game::PooledObject>();
  const auto* copied = copy.GetComponent<game::PooledObject>();
  ASSERT_TRUE(original && copied);
  EXPECT_TRUE(original->IsOriginal());
  EXPECT_FALSE(copied->IsOriginal());
  // The copied mark names the same queue as the original, so the queue value alone cannot tell a
  // copy apart; IsOriginal has to be asked as well.
  EXPECT_EQ(copied->queue, original->queue);
}

TEST_F(PoolTest, ASingleCoinReturnedAsARoadObjectGoesBackToTheCoinQueue) {
  const int idle = pool->IdleCount(TrackObjectPool::Kind::Coin);
  GameObject* coin = pool->GetCoin(&w.road());
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(pool->IdleCount(TrackObjectPool::Kind::Coin), idle - 1);
  // The general return accepts a coin too and takes it off the active list, which matters because
  // ReturnAllTrackObjects meets coins lying directly on the road.
  pool->ReturnObject(coin);
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(coin->transform().parent(), pool->container());
  EXPECT_EQ(pool->ActiveCount(), 0);
  EXPECT_EQ(pool->IdleCount(TrackObjectPool::Kind::Coin), idle);

  LogCapture log;
  // The coin is already idle, so ReturnCoin only logs and leaves the queue as it is. Its lines
  // differ in wording from those of ReturnObject.
  pool->ReturnCoin(coin);
  pool->ReturnCoin(nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Coin " + coin->name + " is not active, skipping return"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Attempted to return null coin"));
}

TEST_F(PoolTest, OnlyTheGameSceneUnloadDropsDestroyedObjects) {
  GameObject* left = pool->GetObstacle(w.hazards[0], {}, {}, &w.road());
  GameObject* kept = pool->GetGate({}, {}, &w.road());
  // The container lives in the persistent scene. Moving the gate there keeps it alive through the
  // load while the pool still counts it as handed out.
  kept->transform().SetParent(pool->container(), false);  // survives the load, still on loan
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(pool->ActiveCount(), 2);

  // A scene with no builder loads empty, so what changes in the pool comes from the unload of
  // "Game" alone.
  w.world->RegisterScene("Other", nullptr);
  LogCapture log;
  w.world->LoadSceneImmediately("Other");  // "Game" unloads: the hazard on its road goes with it
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Game scene unloaded, cleaning up"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Active objects after cleanup: 1"));
  EXPECT_EQ(pool->ActiveCount(), 1);

  // Without clearing, the cleanup line from the first unload would still be in the capture and the
  // next check would fail.
  log.Clear();
  w.world->LoadSceneImmediately("Game");  // "Other" unloads: nothing to do
  EXPECT_FALSE(log.Contains("cleaning up"));
  EXPECT_EQ(pool->ActiveCount(), 1);

  // The destroyed hazard is still in its queue's past only: the next fetches skip nothing live.
  pool->ReturnObject(kept);
  EXPECT_EQ(pool->ActiveCount(), 0);
}

TEST_F(PoolTest, AHazardDestroyedWhileIdleIsSkippedWithALine) {
  Transform* container = pool->container();
  GameObject* oldest = nullptr;
  // The idle object is found through the container by name. Index 0 was made first and has not
  // been fetched, so it stands at the front of its queue.
  for (Transform* child : container->children())
    if (child->gameObject().name == "HzTestA_Pooled_0") oldest = &child->gameObject();
  ASSERT_NE(oldest, nullptr);
  // The immediate form removes the object before the fetch below, with no frame in between. The
  // pointer must not be used after this.
  w.world->DestroyImmediate(oldest);
  LogCapture log;
  GameObject* hazard = pool->GetObstacle(w.hazards[0], {}, {}, &w.road());
  EXPECT_TRUE(log.Has(LogLevel::Info, "TrackObjectPool: Found destroyed object in pool, skipping"));
  ASSERT_NE(hazard, nullptr);
  // The fetch drops the dead entry and goes on to the next in the same queue, so the caller gets a
  // live hazard and not null.
  EXPECT_EQ(hazard->name, "HzTestA_Pooled_1");
}

TEST_F(PoolTest, TheOverlayShowsTheActiveCountAndEveryCountKeyInOrder) {
  pool->showDebugUI = true;
  pool->GetGate({}, {}, &w.road());
  // Labels are produced while a frame runs, so both switching the overlay on and switching it off
  // show only after the next frame.
  w.world->RunFrames(1);
  const auto& labels = w.world->gui().labels();
  // One heading plus one row for each count key.
  ASSERT_EQ(labels.size(), 1u + pool->InstantiatedCounts().size());
  EXPECT_EQ(labels[0].text, "Track Object Pool - Active: 1");
  EXPECT_EQ(labels[0].rect, (Rect{10, 50, 600, 25}));
  EXPECT_EQ(labels[0].style.fontSize, 14);
  EXPECT_EQ(labels[0].style.paddingLeft, 10);
  EXPECT_EQ(labels[0].style.paddingBottom, 10);
  EXPECT_EQ(labels[1].text, "  Obstacle_HzTestA: 2 instantiated");
  EXPECT_EQ(labels[1].rect, (Rect{10, 75, 600, 20}));
  EXPECT_EQ(labels[2].text, "  Obstacle_HzTestB: 2 instantiated");
  // Rows start at y = 75, right under the 25-high heading at 50, and are 20 apart: the third row
  // sits at 75 + 2 × 20 = 115.
  EXPECT_EQ(labels[3].rect, (Rect{10, 115, 600, 20}));
  // Keys follow the order in which the warm-up fills the queues, so coins come last; sorted by
  // name, "Coin" would stand before the "Obstacle_" keys.
  EXPECT_EQ(labels.back().text, "  Coin: 40 instantiated");

  pool->showDebugUI = false;
  w.world->RunFrames(1);
  EXPECT_TRUE(w.world->gui().labels().empty());
}

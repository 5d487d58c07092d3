/*
 * Puts a pool of crowd units through loans, returns, top-ups and a gradual fill, and checks its
 * counters, messages and hierarchy on the way. The fixture builds a world around one unit
 * template, and MakePool adds a configured pool that wakes inside the call. Tests take units with
 * Get and keep the pointers in their own list of loans, which ExpectInvariants compares with the
 * pool's counts. That list has to follow each Get, Return and ReturnAll, or the comparison fails
 * for the wrong reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CrowdWorld.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using game::ChibiPool;

namespace {

// A world with only the unit template and a pool (in the persistent scene once it wakes).
struct PoolWorld : ::testing::Test {
  engine::World world;
  GameObject* unitTemplate = nullptr;

  // The asset root and the layers are in place before the template is built, because the template
  // carries a picture and sits on the crowd layer.
  PoolWorld() {
    world.time.fixedStep = crowdtest::kStep;
    world.resources.SetRoot(crowdtest::BuildAssets());
    content::ConfigureLayers(world);
    unitTemplate = &content::CreateChibiTemplate(world);
  }

  // `ahead` units are made as the pool wakes, `threshold` is the idle count a return tops up to,
  // `ceiling` is where top-ups stop and warnings begin, and `prepared` is the stock a
  // frame-by-frame fill works towards, with 0 for no fill.
  ChibiPool& MakePool(int ahead, int threshold, int ceiling, int prepared = 0) {
    GameObject& host = world.CreateGameObject("ChibiPool");
    // The host sleeps while the component is added, so the pool wakes only at SetActive(true),
    // with its template and sizes already set. On an active host it would wake inside AddComponent
    // and find no template.
    host.SetActive(false);
    auto& pool = host.AddComponent<ChibiPool>();
    pool.chibiPrefab = engine::Ref<GameObject>(*unitTemplate);
    pool.initialCapacity = ahead;
    pool.minAvailableThreshold = threshold;
    pool.maxCapacity = ceiling;
    pool.preparedCapacity = prepared;
    host.SetActive(true);
    return pool;
  }

  // Every unit the pool made is idle (inactive, under the container) or lent (active), never both.
  static void ExpectInvariants(const ChibiPool& pool, const std::vector<GameObject*>& lent) {
    EXPECT_EQ(pool.TotalCreated(), pool.AvailableCount() + pool.ActiveCount());
    EXPECT_EQ(pool.ActiveCount(), static_cast<int>(lent.size()));
    for (GameObject* unit : lent) {
      EXPECT_TRUE(pool.IsLent(*unit));
      EXPECT_TRUE(unit->activeSelf());
    }
    // A lent unit may still hang under the container, so those are skipped and the rest must match
    // the idle count. This catches a unit queued as idle but parented elsewhere, and one left
    // under the container that is neither queued nor lent.
    int idleUnder = 0;
    for (engine::Transform* child : pool.PoolParent()->children()) {
      if (pool.IsLent(child->gameObject())) continue;
      EXPECT_FALSE(child->gameObject().activeSelf());
      ++idleUnder;
    }
    EXPECT_EQ(idleUnder, pool.AvailableCount());
  }
};

}  // namespace

TEST_F(PoolWorld, MakesItsUnitsAheadAndGrowsOnDemandWithoutWarningBelowTheCeiling) {
  LogCapture log;
  // The threshold of 1000 lies above the 600 made at the start, yet waking tops nothing up: only a
  // return does.
  ChibiPool& pool = MakePool(600, 1000, 3000);
  EXPECT_EQ(pool.AvailableCount(), 600);
  EXPECT_EQ(pool.ActiveCount(), 0);
  EXPECT_EQ(pool.TotalCreated(), 600);
  ASSERT_NE(pool.PoolParent(), nullptr);
  EXPECT_EQ(pool.PoolParent()->gameObject().name, "ChibiPool");
  EXPECT_EQ(pool.PoolParent()->parent(), &pool.transform());
  EXPECT_EQ(pool.gameObject().scene(), &world.persistentScene());
  std::vector<GameObject*> lent;
  // The first 600 calls drain the idle queue to nothing, and the last one finds it empty.
  for (int i = 0; i < 601; ++i) lent.push_back(pool.Get());
  EXPECT_EQ(pool.TotalCreated(), 601);  // the 601st made on demand
  EXPECT_EQ(pool.AvailableCount(), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  ExpectInvariants(pool, lent);
}

TEST_F(PoolWorld, FetchesPastTheCeilingWarnAndStillSucceedWhileTopUpsStop) {
  // With stock and ceiling both at 3, the fourth fetch is the first to go past the ceiling.
  ChibiPool& pool = MakePool(3, 3, 3);
  std::vector<GameObject*> lent;
  for (int i = 0; i < 3; ++i) lent.push_back(pool.Get());
  LogCapture log;
  lent.push_back(pool.Get());
  ASSERT_NE(lent.back(), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "ChibiPool: Exceeded recommended max capacity (3). Total created: 4"));
  lent.push_back(pool.Get());
  EXPECT_TRUE(log.Has(LogLevel::Warning, "ChibiPool: Exceeded recommended max capacity (3). Total created: 5"));
  log.Clear();
  // Five units exist and this leaves one idle, below the threshold of 3, so a top-up would be due
  // if the ceiling did not forbid it.
  pool.Return(lent.back());
  lent.pop_back();
  EXPECT_FALSE(log.Contains("Replenished"));  // past the ceiling nothing is topped up
  ExpectInvariants(pool, lent);
}

TEST_F(PoolWorld, TheFirstReturnTopsTheIdleQueueUpToTheThresholdAtOnce) {
  ChibiPool& pool = MakePool(600, 1000, 3000);
  GameObject* unit = pool.Get();
  LogCapture log;
  // 599 units are idle before this call and 600 after it, so 400 more are made to reach 1000.
  pool.Return(unit);
  EXPECT_TRUE(log.Has(LogLevel::Info, "ChibiPool: Replenished 400 objects. Available: 1000, Total: 1000"));
  log.Clear();
  // The fetch leaves 999 idle and the return restores exactly 1000, which already meets the
  // threshold.
  pool.Return(pool.Get());
  EXPECT_FALSE(log.Contains("Replenished"));
  ExpectInvariants(pool, {});
}

TEST_F(PoolWorld, APreparedPoolFillsToItsStockAHundredAFrameAndThenMakesNothingMore) {
  ChibiPool& pool = MakePool(600, 1000, 3000, 3000);
  EXPECT_EQ(pool.TotalCreated(), 600) << "the initial stock in the frame it wakes";
  EXPECT_FALSE(pool.IsPrepared());
  world.RunFrames(1);
  EXPECT_EQ(pool.TotalCreated(), 600 + ChibiPool::kUnitsPerFrame);
  // Lending while it fills: the fill goes on around the loans.
  std::vector<GameObject*> lent;
  // 650 of the 700 units go out and 50 stay idle, so no loan has to make a unit and the total
  // still shows the fill alone.
  for (int i = 0; i < 650; ++i) lent.push_back(pool.Get());
  EXPECT_EQ(pool.TotalCreated(), 700);
  LogCapture log;
  // 700 units plus 23 frames of 100 gives exactly 3000, the prepared stock.
  world.RunFrames(23);
  EXPECT_EQ(pool.TotalCreated(), 3000);
  EXPECT_TRUE(pool.IsPrepared());
  EXPECT_TRUE(log.Has(LogLevel::Info, "ChibiPool: Prepared 3000 objects"));
  ExpectInvariants(pool, lent);

  // At the ceiling a return tops nothing up, and the fill is over.
  log.Clear();
  for (GameObject* unit : lent) pool.Return(unit);
  // A fill still running would show up here as extra units in the total.
  world.RunFrames(5);
  EXPECT_EQ(pool.TotalCreated(), 3000);
  EXPECT_EQ(pool.AvailableCount(), 3000);
  EXPECT_FALSE(log.Contains("Replenished"));
  ExpectInvariants(pool, {});
}

TEST_F(PoolWorld, WithoutAFillThePoolKeepsToItsInitialStockUntilTheCrowdNeedsMore) {
  ChibiPool& pool = MakePool(600, 1000, 3000);
  // No fill was asked for, so the pool counts as prepared as soon as it wakes.
  EXPECT_TRUE(pool.IsPrepared());
  world.RunFrames(10);
  EXPECT_EQ(pool.TotalCreated(), 600);
}

TEST_F(PoolWorld, AReturnedUnitIsResetAndASecondReturnOnlyWarns) {
  // A threshold of 0 keeps the return from making units, so the idle count changes only by the
  // unit handed back.
  ChibiPool& pool = MakePool(4, 0, 3000);
  GameObject* unit = pool.Get();
  engine::GameObject& elsewhere = world.CreateGameObject("Crowd");
  // The foreign parent stands away from the origin, so the unit's local and world positions differ
  // and the reset has to be right in local terms under the pool's container.
  elsewhere.transform().SetPosition({3, 0, 5});
  unit->transform().SetParent(&elsewhere.transform(), false);
  unit->transform().SetLocalPosition({1, 2, 3});
  unit->transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
  unit->transform().SetLocalScale({2, 2, 2});
  // Two seconds is long enough for the tween to be under way at the return; left alive, it would
  // pull the unit off zero in the frames run below.
  engine::DOLocalMove(unit->transform(), {5, 5, 5}, 2.0f);
  unit->GetComponent<engine::BoxCollider>()->SetEnabled(false);

  pool.Return(unit);
  EXPECT_EQ(unit->transform().parent(), pool.PoolParent());
  crowdtest::ExpectNear(unit->transform().localPosition(), {0, 0, 0}, 1e-6f);
  EXPECT_EQ(unit->transform().localRotation(), engine::Quaternion::Identity());
  // Scale goes back to the template's own value, which need not be one.
  EXPECT_EQ(unit->transform().localScale(), unitTemplate->transform().localScale());
  EXPECT_TRUE(unit->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(unit->activeSelf());
  world.RunFrames(10);  // the move tween was stopped, not left running
  crowdtest::ExpectNear(unit->transform().localPosition(), {0, 0, 0}, 1e-6f);

  LogCapture log;
  // Taken after the first return, so a unit queued twice would show as one idle too many and could
  // later be lent to two callers.
  const int idle = pool.AvailableCount();
  pool.Return(unit);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "ChibiPool: Attempting to return object that is not in active pool"));
  EXPECT_EQ(pool.AvailableCount(), idle);
  pool.Return(nullptr);  // nothing, not even a warning
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(PoolWorld, ReturnAllWalksFromTheLastLentToTheFirstAndTheQueueHandsOutOldestFirst) {
  // Starting with no stock leaves the idle queue empty, so its later order comes from the returns
  // alone.
  ChibiPool& pool = MakePool(0, 0, 3000);
  std::vector<GameObject*> u;
  for (int i = 0; i < 5; ++i) u.push_back(pool.Get());  // made on demand: u0..u4
  pool.Return(u[1]);
  pool.Return(u[3]);
  LogCapture log;
  // The loans left are u0, u2 and u4. Walked from the end they join the queue as u4, u2, u0,
  // behind u1 and u3.
  pool.ReturnAll();
  EXPECT_EQ(pool.ActiveCount(), 0);
  EXPECT_EQ(pool.AvailableCount(), 5);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // Idle queue: the two returned singly, then the rest from the last lent to the first.
  const std::vector<GameObject*> expected = {u[1], u[3], u[4], u[2], u[0]};
  // Five fetches empty the queue exactly, so a sixth unit in the total would mean one of them was
  // made instead of reused.
  for (GameObject* next : expected) EXPECT_EQ(pool.Get(), next);
  EXPECT_EQ(pool.TotalCreated(), 5);
}

TEST_F(PoolWorld, InvariantsHoldAcrossRandomLendingReturnsAndReturnAll) {
  ChibiPool& pool = MakePool(50, 60, 400);
  // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
  engine::RandomStream random(5);
  std::vector<GameObject*> lent;
  for (int step = 0; step < 3000; ++step) {
    const int roll = random.Range(0, 100);
    // Rolls 0 to 54 lend, 55 to 97 return one unit, and 98 and 99 return all. A single-return roll
    // with nothing lent also falls through to ReturnAll, which covers the call on an empty list of
    // loans.
    if (roll < 55) {
      lent.push_back(pool.Get());
    } else if (roll < 98 && !lent.empty()) {
      // The upper bound is exclusive, so k is a valid index. Picking at random takes units out of
      // the middle of the loans, not just from the ends.
      const int k = random.Range(0, static_cast<int>(lent.size()));
      pool.Return(lent[static_cast<size_t>(k)]);
      lent.erase(lent.begin() + k);
    } else {
      pool.ReturnAll();
      lent.clear();
    }
    if (step % 250 == 0) ExpectInvariants(pool, lent);
  }
  ExpectInvariants(pool, lent);
  // Nothing was made that the loans did not need: the ceiling only grows to the peak of the loans.
  EXPECT_LE(pool.TotalCreated(), 400 + static_cast<int>(lent.size()));
}

TEST_F(PoolWorld, WithoutATemplateThePoolLogsAndHandsOutNothing) {
  LogCapture log;
  GameObject& host = world.CreateGameObject("ChibiPool");
  // The host is active, so the pool wakes within this call while its template is still unset. The
  // log capture therefore has to exist beforehand.
  auto& pool = host.AddComponent<ChibiPool>();
  EXPECT_TRUE(log.Has(LogLevel::Error, "ChibiPool: chibiPrefab is null"));
  EXPECT_FALSE(pool.IsInitialized());
  EXPECT_EQ(pool.Get(), nullptr);
  EXPECT_EQ(pool.GetChibi(), nullptr);
  EXPECT_EQ(pool.TotalCreated(), 0);
}

TEST_F(PoolWorld, ASecondPoolRemovesItselfAndLeavesTheFirstOnesUnitsAlone) {
  ChibiPool& first = MakePool(20, 0, 3000);
  GameObject* unit = first.Get();
  ChibiPool& second = MakePool(20, 0, 3000);
  // The handle is taken while the duplicate still lives. After the next frame the plain reference
  // is dangling, and only the handle can be asked whether the object is gone.
  const engine::Ref<ChibiPool> secondRef(second);
  world.RunFrames(1);  // the duplicate's object goes at the end of the frame
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(ChibiPool::Instance(), &first);
  EXPECT_EQ(first.TotalCreated(), 20);
  // Of the 20 units one is lent, so 19 idle shows that the duplicate's removal neither took the
  // loan back nor emptied the queue.
  EXPECT_EQ(first.AvailableCount(), 19);
  EXPECT_TRUE(first.IsLent(*unit));
}

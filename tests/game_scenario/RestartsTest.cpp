// Restarting the real Game scene again and again: every unit and road object goes home and comes
// back, the pools lose nothing and grow no further than the runs needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameWorld.h"

using namespace engine;
using scenario::GameWorld;

namespace {

// Every unit the pool made is idle under its container (inactive) or lent to the crowd (active).
void ExpectUnitPoolWhole(const GameWorld& g, int run) {
  game::ChibiPool& pool = g.unitPool();
  EXPECT_EQ(pool.TotalCreated(), pool.AvailableCount() + pool.ActiveCount()) << "run " << run;
  int idle = 0;
  for (Transform* t : pool.PoolParent()->children()) {
    EXPECT_FALSE(t->gameObject().activeSelf()) << "run " << run << ": an idle unit is switched on";
    ++idle;
  }
  EXPECT_EQ(idle, pool.AvailableCount()) << "run " << run;
  EXPECT_EQ(pool.ActiveCount(), g.units()) << "run " << run << ": the crowd holds every lent unit";
  for (Transform* u : g.crowd().chibiParent->children()) EXPECT_TRUE(pool.IsLent(u->gameObject())) << "run " << run;
}

}  // namespace

TEST(Restarts, FiftyRestartsLeaveThePoolsWholeAndNoLarger) {
  GameWorld g;
  g.Boot(2, 8);
  int peakLent = 0;
  int totalAfterWarmUp = 0;
  int trackCreatedAfterWarmUp = 0;
  auto trackCreated = [&] {
    int n = 0;
    for (const auto& [key, count] : g.trackPool().InstantiatedCounts()) n += count;
    return n;
  };
  const float centre = GameWorld::kScreen.x * 0.5f;
  for (int run = 0; run < 50; ++run) {
    ExpectUnitPoolWhole(g, run);
    EXPECT_EQ(g.count(), 8) << "run " << run << ": every run starts with the team";
    EXPECT_GT(g.trackPool().ActiveCount(), 0) << "run " << run << ": the stage is on the road";

    // Play a few seconds, steering one way or the other so the runs differ.
    g.Tap();
    g.Press(centre);
    const float side = (run % 3 == 0) ? -1.0f : (run % 3 == 1 ? 1.0f : 0.3f);
    g.MoveTo(centre + g.DragFor(2.0f * side));
    for (int f = 0; f < 60 * (3 + run % 4); ++f) {
      g.Frames(1);
      peakLent = std::max(peakLent, g.unitPool().ActiveCount());
    }
    g.Release();

    g.game().ReStart();
    EXPECT_EQ(g.trackPool().ActiveCount(), 0) << "run " << run << ": every road object went home";
    EXPECT_EQ(g.unitPool().ActiveCount(), 0) << "run " << run << ": every unit went home";
    g.Frames(1);
    ASSERT_TRUE(g.WaitForStage()) << "run " << run;
    if (run == 1) {
      totalAfterWarmUp = g.unitPool().TotalCreated();
      trackCreatedAfterWarmUp = trackCreated();
    }
  }
  ExpectUnitPoolWhole(g, 50);
  const game::ChibiPool& pool = g.unitPool();
  // Its stock made ahead, or what the runs needed if that was more.
  EXPECT_LE(pool.TotalCreated(),
            std::max({pool.initialCapacity, pool.preparedCapacity, pool.minAvailableThreshold + peakLent}))
      << "the pool grew past what the runs needed";
  EXPECT_LE(pool.TotalCreated() - totalAfterWarmUp, std::max(0, pool.minAvailableThreshold + peakLent - totalAfterWarmUp));
  EXPECT_EQ(trackCreated(), trackCreatedAfterWarmUp) << "the road objects of one stage are reused, not made again";
}

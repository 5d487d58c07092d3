// The run as a player plays it, in the real Game scene: gates grow the crowd, hazards kill the
// runners they touch and no others, an enemy group trades unit for unit and the road speeds up again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "GameWorld.h"
#include "engine/Road.h"
#include "game/crowd/EnemyManager.h"
#include "game/stage/Gate.h"
#include "game/stage/GateManager.h"

using namespace engine;
using scenario::GameWorld;
using scenario::OneLevel;

namespace {

// The gate choices on the road, nearest first.
std::vector<game::GateManager*> GateChoices(const GameWorld& g) {
  std::vector<game::GateManager*> out;
  for (Transform* t : g.builder()->roadMeshHolder->children())
    if (auto* m = t->GetComponent<game::GateManager>(); m && t->gameObject().activeSelf()) out.push_back(m);
  std::sort(out.begin(), out.end(),
            [](auto* a, auto* b) { return a->transform().position().z < b->transform().position().z; });
  return out;
}

game::Gate* GateOfKind(game::GateManager& choice, bool multiply) {
  for (const Ref<game::Gate>& g : choice.gateList)
    if (g && g->multiply == multiply) return g.get();
  return nullptr;
}

}  // namespace

TEST(CrowdOnTheRoad, AMultiplyAndAnAddGateChangeTheCountAndTheRunnersOnScreen) {
  GameWorld g;
  g.levels = OneLevel(20, R"({"time":3,"type":"choice_pair"},{"time":9,"type":"choice_pair"})");
  g.Boot(1, 5);
  const auto choices = GateChoices(g);
  ASSERT_EQ(choices.size(), 2u);
  game::Gate* times = GateOfKind(*choices[0], true);
  game::Gate* plus = GateOfKind(*choices[1], false);
  ASSERT_TRUE(times && plus);
  ASSERT_EQ(g.count(), 5);

  g.Tap();
  ASSERT_TRUE(g.game().State);
  // Drag the crowd's centre under the multiply gate of the first choice.
  const float centre = GameWorld::kScreen.x * 0.5f;
  g.Press(centre);
  g.MoveTo(centre + g.DragFor(times->transform().position().x));
  ASSERT_TRUE(g.RunUntil([&] { return g.count() != 5; }, 30));
  EXPECT_EQ(g.count(), 5 * times->randomNumber);
  g.Frames(1);
  EXPECT_EQ(g.units(), g.count()) << "the missing runners joined in the same frame";

  // Then under the add gate of the second.
  const int before = g.count();
  g.MoveTo(centre + g.DragFor(plus->transform().position().x));
  ASSERT_TRUE(g.RunUntil([&] { return g.count() != before; }, 30));
  EXPECT_EQ(g.count(), before + plus->randomNumber);
  g.Seconds(0.6f);  // the re-layout's tweens end
  EXPECT_EQ(g.units(), g.count());
  // Every runner stands on its own spot on the road.
  std::set<std::pair<long, long>> spots;
  for (Transform* u : g.crowd().chibiParent->children()) {
    const Vector3 p = u->position();
    EXPECT_LE(std::abs(p.x), RoadMeshCreator::roadWidth + 1e-3f);
    spots.insert({std::lround(p.x * 100), std::lround(p.z * 100)});
  }
  EXPECT_EQ(static_cast<int>(spots.size()), g.units());
  // The counter above the crowd shows the count.
  EXPECT_EQ(g.crowd().CounterTxt->text, std::to_string(g.count()));
}

TEST(CrowdOnTheRoad, AHazardKillsTheRunnersItTouchesAndOnlyThose) {
  GameWorld g;
  g.levels = OneLevel(20);
  g.Boot(1, 40);
  g.Seconds(1);  // the crowd settles on its spiral
  // A spike plate across the right part of the road, a little ahead of the crowd.
  GameObject& spine = g.PlaceHazard(*g.content().track.hazards.spine, 1.7f, g.crowd().transform().position().z + 12);
  const Bounds reach = spine.GetComponent<BoxCollider>()->bounds();

  // The runners whose contact boxes overlap the plate in x: the ones it will meet.
  std::set<uint32_t> doomed, spared;
  for (Transform* u : g.crowd().chibiParent->children()) {
    const Bounds b = u->GetComponent<BoxCollider>()->bounds();
    const bool overlaps = b.max().x > reach.min().x && b.min().x < reach.max().x;
    const float margin = std::min(std::abs(b.max().x - reach.min().x), std::abs(b.min().x - reach.max().x));
    ASSERT_GT(margin, 0.01f) << "a runner grazing the edge would make this test a coin toss";
    (overlaps ? doomed : spared).insert(u->gameObject().id().index);
  }
  ASSERT_GE(doomed.size(), 5u);
  ASSERT_FALSE(spared.empty());

  g.Tap();
  ASSERT_TRUE(g.RunUntil([&] { return spine.transform().position().z < g.crowd().transform().position().z - 6; }, 10));
  EXPECT_EQ(g.count(), 40 - static_cast<int>(doomed.size()));
  EXPECT_EQ(g.units(), g.count()) << "the dead went back to the pool at once";
  for (Transform* u : g.crowd().chibiParent->children()) EXPECT_TRUE(spared.count(u->gameObject().id().index));
  EXPECT_EQ(g.unitPool().ActiveCount(), g.count());
}

TEST(CrowdOnTheRoad, AFightTradesUnitForUnitAndTheRoadSpeedsUpAgain) {
  GameWorld g;
  g.levels = OneLevel(20, R"({"time":6,"type":"enemy"})");
  g.Boot(1, 60);
  game::EnemyManager* group = g.world->FindObjectOfType<game::EnemyManager>();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->enemyCount.Value(), 20) << "a level's first group";

  g.Tap();
  ASSERT_TRUE(g.RunUntil([&] { return g.crowd().Attack; }, 30));
  EXPECT_FLOAT_EQ(g.game().Speed, 3.0f);
  ASSERT_TRUE(g.RunUntil([&] { return !g.crowd().Attack; }, 30));
  EXPECT_FLOAT_EQ(g.game().Speed, 8.0f);
  const int enemiesLost = 20 - group->enemyCount.Value();
  EXPECT_GE(enemiesLost, 19) << "the fight ends with one enemy left standing";
  EXPECT_EQ(60 - g.count(), enemiesLost) << "one runner for one enemy";
  EXPECT_FALSE(group->gameObject().activeInHierarchy()) << "the last enemy leaves with its zone";
  g.Frames(1);
  EXPECT_EQ(g.units(), g.count());
  // The road runs on at full speed.
  const float travel = g.roadTravel();
  g.Seconds(1);
  EXPECT_NEAR(g.roadTravel() - travel, 8.0f, 0.2f);
}

TEST(CrowdOnTheRoad, ARoadWideRampCarriesEveryRunnerOverItsCactusRow) {
  // The crowd's own box leaves the cactus row while most runners are still in the air: that
  // re-layout must not pull them out of their jump onto the cacti.
  GameWorld g;
  g.levels = OneLevel(20);
  for (int team : {1, 30, 150}) {
    SCOPED_TRACE(team);
    g.Boot(1, team);
    g.Seconds(1);
    const float ahead = g.crowd().transform().position().z + 12;
    GameObject& pad = g.PlaceHazard(*g.content().track.hazards.cactusWithJumpPadFull, 0, ahead);
    int highestJumping = 0;
    float highestRunner = 0;
    g.Tap();
    ASSERT_TRUE(g.RunUntil(
        [&] {
          highestJumping = std::max(highestJumping, g.crowd().JumpingChibi);
          for (Transform* u : g.crowd().chibiParent->children()) highestRunner = std::max(highestRunner, u->position().y);
          return pad.transform().position().z < g.crowd().transform().position().z - 25;
        },
        15));
    EXPECT_EQ(highestJumping, team) << "every runner took the ramp";
    EXPECT_GT(highestRunner, 1.5f);
    EXPECT_EQ(g.count(), team) << "nobody came down on the cacti";
    EXPECT_EQ(g.crowd().JumpingChibi, 0) << "every jump landed";
    g.Seconds(0.6f);
    // Back on the spiral, on the road's surface.
    for (Transform* u : g.crowd().chibiParent->children()) {
      EXPECT_NEAR(u->localPosition().y, 0.0f, 1e-3f);
      EXPECT_LE(std::abs(u->position().x), RoadMeshCreator::roadWidth + 1e-3f);
    }
  }
}

TEST(CrowdOnTheRoad, TheRunBorrowsEveryRunnerFromStockAndNoDeathMakesTheUnitPoolGrow) {
  // A team larger than the pool's first stock, then runners dying on a hazard: the pool must not
  // make units (on demand, or topping its idle queue up after a death) while the crowd plays.
  GameWorld g;
  g.levels = OneLevel(20);
  g.Boot(1, 700);
  game::ChibiPool& pool = g.unitPool();
  EXPECT_TRUE(pool.IsPrepared()) << "the stage is laid out once the pool holds its stock";
  EXPECT_EQ(pool.TotalCreated(), pool.maxCapacity);
  const int made = pool.TotalCreated();
  g.Seconds(1);
  GameObject& spine = g.PlaceHazard(*g.content().track.hazards.spine, 1.7f, g.crowd().transform().position().z + 12);
  engine::LogCapture log;
  g.Tap();
  ASSERT_TRUE(g.RunUntil([&] { return spine.transform().position().z < g.crowd().transform().position().z - 8; }, 10));
  EXPECT_LT(g.count(), 700) << "runners died";
  EXPECT_EQ(pool.TotalCreated(), made);
  EXPECT_FALSE(log.Contains("Replenished"));
  EXPECT_EQ(pool.AvailableCount() + pool.ActiveCount(), made);
}

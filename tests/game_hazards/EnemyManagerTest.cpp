// The enemy group on the real encounter template: building it for a size, its counter, closing in
// on the crowd's first unit during a fight, and stopping.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HazardTestWorld.h"
#include "engine/Log.h"
#include "game/crowd/EnemyManager.h"
#include "game/flow/GameManager.h"

namespace hazards_test {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;

class EnemyGroup : public HazardWorld {
 protected:
  EnemyGroup() {
    enemyTemplate = &content::CreateEnemyTemplate(world);
    zoneTemplate = &content::CreateEnemyEncounterTemplate(world, *enemyTemplate);
  }
  game::EnemyManager& Zone(Vector3 at = {0, 0, 40}) {
    GameObject& zone = Place(*zoneTemplate, at);
    return *zone.GetComponentInChildren<game::EnemyManager>();
  }
  // The group's hop moves every enemy with it; flattened, only the closing-in moves them.
  static void StillHop(game::EnemyManager& g) {
    g.tweener->bounceHeight = 0;
    g.tweener->squashScale = 1;
  }
  // A stand-in for the crowd's unit parent with `units` units in a row along z, the first at `first`.
  engine::Transform& Crowd(int units, Vector3 first) {
    engine::Transform& parent = world.CreateGameObject("chibiParent").transform();
    for (int i = 0; i < units; ++i)
      world.CreateGameObject("unit", parent).transform().SetPosition(first - Vector3{0, 0, 0.3f * static_cast<float>(i)});
    return parent;
  }
  GameObject* enemyTemplate = nullptr;
  GameObject* zoneTemplate = nullptr;
};

TEST_F(EnemyGroup, InitReplacesTheOldEnemiesAtOnceAndLogsBothCounts) {
  game::EnemyManager& g = Zone();
  g.Init(3);
  ASSERT_EQ(g.transform().childCount(), 3);
  engine::LogCapture log;
  g.Init(12);
  EXPECT_TRUE(log.Has(LogLevel::Info, "EnemyManager.Init called with count: 12, existing children: 3"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "EnemyManager: Removed 3 existing enemies"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "EnemyManager: Created 12 enemies, final childCount: 12, enemyCount.Value: 12"));
  EXPECT_EQ(g.transform().childCount(), 12) << "the old ones are gone now, not at the end of the frame";
  EXPECT_EQ(g.enemyCount.Value(), 12);
  EXPECT_EQ(g.CounterTxt->text, "12");
  for (engine::Transform* e : g.transform().children()) EXPECT_EQ(e->gameObject().tag, "Enemy");
}

TEST_F(EnemyGroup, SpiralPutsEnemyIAtRootITimesTheSpacing) {
  game::EnemyManager& g = Zone();
  g.Init(20);
  for (int i : {0, 1, 2, 7, 19}) {
    const float r = std::sqrt(static_cast<float>(i)) * g.DistanceFactor;
    const float a = g.Radius * static_cast<float>(i);
    ExpectNear(g.transform().GetChild(i)->localPosition(), {r * std::cos(a), 2.5f, r * std::sin(a)}, 1e-5f);
  }
  // Their feet are on the road the zone stands on.
  EXPECT_NEAR(g.transform().GetChild(0)->position().y, 0.0f, 1e-5f);
  ExpectNear(g.transform().GetChild(0)->position(), {0, 0, 40}, 1e-5f);
}

TEST_F(EnemyGroup, InitWithZeroOrLessLeavesAnEmptyGroup) {
  game::EnemyManager& g = Zone();
  g.Init(5);
  for (int count : {0, -4}) {
    g.Init(count);
    EXPECT_EQ(g.transform().childCount(), 0);
    EXPECT_EQ(g.enemyCount.Value(), 0);
    EXPECT_EQ(g.CounterTxt->text, "0");
  }
}

TEST_F(EnemyGroup, AKillLowersTheCounterAtOnceAndTheChildCountAtTheEndOfTheFrame) {
  game::EnemyManager& g = Zone();
  g.Init(6);
  Frames(1);
  // What a unit's contact does: destroy the enemy (deferred) and count it off through its group.
  GameObject& victim = g.transform().GetChild(2)->gameObject();
  world.Destroy(&victim);
  victim.GetComponentInParent<game::EnemyManager>()->enemyCount.SetValue(g.enemyCount.Value() - 1);
  EXPECT_EQ(g.CounterTxt->text, "5");
  EXPECT_EQ(g.transform().childCount(), 6);
  Frames(1);
  EXPECT_EQ(g.transform().childCount(), 5);
}

TEST_F(EnemyGroup, DuringAFightEnemiesInRangeCloseInOnTheFirstUnit) {
  game::EnemyManager& g = Zone({0, 0, 40});
  StillHop(g);
  g.Init(6);
  engine::Transform& crowd = Crowd(5, {0, 0, 37});  // 3 short of the group's centre
  Frames(1);
  const Vector3 target = crowd.GetChild(0)->position();
  g.AttackThem(&crowd);  // ends the idle breath, which puts the group back in its rest pose
  std::vector<Vector3> before;
  for (engine::Transform* e : g.transform().children()) before.push_back(e->position());
  EXPECT_TRUE(g.Attack);
  EXPECT_TRUE(g.tweener->runningSequence.IsActive()) << "the group hops while it fights";
  Frames(1);
  for (int i = 0; i < g.transform().childCount(); ++i) {
    const Vector3 p = before[static_cast<size_t>(i)];
    const Vector3 expected = engine::Distance(target, p) < 4.5f ? p + (target - p) * kStep : p;
    ExpectNear(g.transform().GetChild(i)->position(), expected, 1e-4f);
  }
}

TEST_F(EnemyGroup, EnemiesOutOfRangeOrFacingASingleUnitHoldTheirGround) {
  game::EnemyManager& g = Zone({0, 0, 40});
  StillHop(g);
  g.Init(6);
  engine::Transform& far = Crowd(5, {0, 0, 30});
  engine::Transform& lone = Crowd(1, {0, 0, 38});
  Frames(1);
  g.AttackThem(&far);
  const Vector3 before = g.transform().GetChild(3)->position();
  Frames(5);
  ExpectNear(g.transform().GetChild(3)->position(), before, 1e-6f);
  g.AttackThem(&lone);
  Frames(5);
  ExpectNear(g.transform().GetChild(3)->position(), before, 1e-6f);
}

TEST_F(EnemyGroup, ResetAndRebuildClearTheFightAndStopTheHop) {
  game::EnemyManager& g = Zone();
  g.Init(4);
  engine::Transform& crowd = Crowd(3, {0, 0, 38});
  Frames(1);
  g.AttackThem(&crowd);
  Frames(7);
  g.ResetForPool();
  EXPECT_FALSE(g.Attack);
  EXPECT_EQ(g.enemy.get(), nullptr);
  EXPECT_FALSE(g.tweener->runningSequence.IsActive());
  ExpectNear(g.transform().localPosition(), {0, -2.5f, 0}, 1e-6f);
  EXPECT_EQ(g.transform().localScale(), Vector3(1, 1, 1));
  g.AttackThem(&crowd);
  Frames(3);
  g.Init(2);
  EXPECT_FALSE(g.Attack);
  EXPECT_FALSE(g.tweener->runningSequence.IsActive());
}

TEST_F(EnemyGroup, StopAttackingEndsTheFightAndTheRun) {
  engine::LogCapture log;  // the game state misses its save cache here, which it reports
  auto& gm = world.CreateGameObject("GameManager").AddComponent<game::GameManager>();
  game::EnemyManager& g = Zone();
  g.Init(3);
  engine::Transform& crowd = Crowd(3, {0, 0, 38});
  gm.State = true;
  g.AttackThem(&crowd);
  g.StopAttacking();
  EXPECT_FALSE(g.Attack);
  EXPECT_FALSE(gm.State);
}

}  // namespace
}  // namespace hazards_test

// What the pool relies on when it hands a hazard out and takes it back: one motion per use,
// nothing left running in the hierarchy after a return, and the contact state reset. First on
// the hooks themselves, then through the real track object pool.

#include <gtest/gtest.h>

#include <ostream>

#include "HazardTestWorld.h"
#include "engine/Physics.h"
#include "game/crowd/EnemyManager.h"
#include "game/stage/Obstacle.h"
#include "game/stage/TrackObjectPool.h"

namespace hazards_test {
namespace {

using engine::GameObject;
using engine::Vector3;

class HazardPoolHooks : public HazardWorld {
 protected:
  // A pooled hazard as the pool makes it: instantiated under an active container, then parked.
  GameObject& MakePooled(GameObject& prefab) {
    if (!container) container = &world.CreateGameObject("Container").transform();
    GameObject& o = world.Instantiate(prefab, container);
    o.SetActive(false);
    return o;
  }
  // The pool's fetch: placed, activated, then the three obstacle steps.
  void HandOut(GameObject& o, Vector3 at) {
    o.transform().SetPosition(at);
    o.transform().SetParent(road, true);
    o.SetActive(true);
    o.GetComponent<game::Obstacle>()->PrepareForPoolSpawn();
  }
  // The pool's return: reset before deactivation, then parked.
  void Return(GameObject& o) {
    o.GetComponent<game::Obstacle>()->PrepareForPoolReturn();
    o.SetActive(false);
    o.transform().SetParent(container, false);
  }
  engine::Transform* container = nullptr;
};

struct MoverCase {
  const char* name;
  GameObject* content::HazardTemplates::*prefab;
  int tweensPerUse;  // a stomp is one sequence; a saw is its move plus its blade's spin
};
void PrintTo(const MoverCase& c, std::ostream* os) { *os << c.name; }

class HazardPoolMovers : public HazardPoolHooks, public ::testing::WithParamInterface<MoverCase> {};

TEST_P(HazardPoolMovers, EveryHandOutRunsExactlyOneFreshMotion) {
  const MoverCase& c = GetParam();
  GameObject& o = MakePooled(*(hazards.*c.prefab));
  Frames(2);
  EXPECT_EQ(tweens().ActiveCount(), 0) << "an idle pooled hazard does not move";

  HandOut(o, {0, 0, 20});
  Frames(30);  // its start-up step runs now and must not start a second motion
  EXPECT_EQ(tweens().ActiveCount(), c.tweensPerUse);

  Return(o);
  EXPECT_EQ(tweens().ActiveCount(), 0) << "the return stops the whole hierarchy";
  Frames(5);

  HandOut(o, {0, 0, 40});
  Frames(30);
  EXPECT_EQ(tweens().ActiveCount(), c.tweensPerUse);
  // A hand-out without a return in between still replaces, never adds.
  o.GetComponent<game::Obstacle>()->PrepareForPoolSpawn();
  EXPECT_EQ(tweens().ActiveCount(), c.tweensPerUse);
  EXPECT_TRUE(o.GetComponent<game::Obstacle>()->WasPreparedByPool());
}

INSTANTIATE_TEST_SUITE_P(
    Movers, HazardPoolMovers,
    ::testing::Values(MoverCase{"HammerLeft", &content::HazardTemplates::hammerLeft, 1},
                      MoverCase{"KnifeRight", &content::HazardTemplates::knifeRight, 1},
                      MoverCase{"SawLine", &content::HazardTemplates::sawBladeHorizontal, 2},
                      MoverCase{"SawRing", &content::HazardTemplates::sawBladeAround, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A saw taken back mid-turn keeps its blade at that angle; its next use must still turn the blade
// once per Speed × 0.5 s, not by whatever was left of the interrupted turn.
struct SawCase {
  const char* name;
  GameObject* content::HazardTemplates::*prefab;
};
void PrintTo(const SawCase& c, std::ostream* os) { *os << c.name; }

class HazardPoolSaws : public HazardPoolHooks, public ::testing::WithParamInterface<SawCase> {};

TEST_P(HazardPoolSaws, AReusedSawSpinsItsBladeAtItsFullRate) {
  const SawCase& c = GetParam();
  GameObject& o = MakePooled(*(hazards.*c.prefab));
  const float degreesPerSecond = 360.0f / (o.GetComponent<game::Obstacle>()->Speed * 0.5f);
  engine::Transform& blade = *o.transform().GetChild(0);
  for (int frames : {19, 45}) {  // stopped at two different angles, neither a whole turn
    HandOut(o, {0, 0, 20});
    Frames(frames);
    ASSERT_GT(DegreesBetween(blade.localRotation(), engine::Quaternion::Identity()), 10.0f);
    Return(o);
  }
  HandOut(o, {0, 0, 40});
  ResetClock();
  for (float time : {0.25f, 0.5f, 0.625f}) {
    RunTo(time);
    EXPECT_LT(DegreesBetween(blade.localRotation(), engine::Quaternion::Euler(0, 0, degreesPerSecond * time)), 0.1f)
        << "at " << time;
  }
}

INSTANTIATE_TEST_SUITE_P(Saws, HazardPoolSaws,
                         ::testing::Values(SawCase{"SawLine", &content::HazardTemplates::sawBladeHorizontal},
                                           SawCase{"SawRing", &content::HazardTemplates::sawBladeAround}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HazardPoolHooks, HammerPlacedStraightIntoASceneStompsAtStartUp) {
  Place(*hazards.hammerLeft, {-2, 0, 20});
  EXPECT_EQ(tweens().ActiveCount(), 0);
  Frames(1);
  EXPECT_EQ(tweens().ActiveCount(), 1);
}

TEST_F(HazardPoolHooks, PooledCactusShiftsOnItsFirstPlacementOnly) {
  GameObject& o = MakePooled(*hazards.cactus);
  HandOut(o, {2.2f, 0, 20});
  engine::RandomStream peek = engine::Random::Global();
  const float d = peek.Range(-2.4f, 2.4f);
  Frames(2);
  EXPECT_NEAR(o.transform().position().x, 2.2f + d, 1e-5f);
  Return(o);
  HandOut(o, {-2.2f, 0, 60});
  Frames(2);
  EXPECT_NEAR(o.transform().position().x, -2.2f, 1e-6f);
}

TEST_F(HazardPoolHooks, ResetRuntimeStateKillsChildTweensZeroesTheBodyAndReenablesTheCollider) {
  GameObject& o = Place(*hazards.sawBladeHorizontal, {-3.2f, 0, 20});
  auto& body = o.AddComponent<engine::Rigidbody>();
  body.velocity = {1, 2, 3};
  body.angularVelocity = {4, 5, 6};
  auto* collider = o.GetComponent<engine::Collider>();
  collider->SetEnabled(false);  // as a unit's contact might leave it
  // Something else animating a grandchild must be stopped too.
  engine::Transform& deep = world.CreateGameObject("deep", *o.transform().GetChild(1)).transform();
  engine::DOLocalMoveY(deep, 3.0f, 10.0f);
  Frames(3);
  EXPECT_EQ(tweens().ActiveCount(), 3);

  o.GetComponent<game::Obstacle>()->ResetRuntimeState();
  EXPECT_EQ(tweens().ActiveCount(), 0);
  EXPECT_EQ(body.velocity, Vector3::Zero());
  EXPECT_EQ(body.angularVelocity, Vector3::Zero());
  EXPECT_TRUE(collider->enabled());
}

TEST_F(HazardPoolHooks, ResetStateAlsoClearsTheLocalPose) {
  GameObject& o = Place(*hazards.hammerRight, {2, 0, 20});
  Frames(40);
  o.transform().SetLocalScale({2, 2, 2});
  o.GetComponent<game::Obstacle>()->ResetState();
  EXPECT_EQ(o.transform().localPosition(), Vector3::Zero());
  EXPECT_EQ(o.transform().localRotation(), engine::Quaternion::Identity());
  EXPECT_EQ(o.transform().localScale(), Vector3::One());
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(HazardPoolHooks, KillTweenTreeOfNoneDoesNothing) {
  Place(*hazards.hammerLeft, {-2, 0, 20});
  Frames(1);
  game::Obstacle::KillTweenTree(nullptr);
  EXPECT_EQ(tweens().ActiveCount(), 1);
}

// ---- Through the real pool ----

class HazardRealPool : public HazardWorld {
 protected:
  game::TrackObjectPool& MakePool() {
    enemy = &content::CreateEnemyTemplate(world);
    encounter = &content::CreateEnemyEncounterTemplate(world, *enemy);
    GameObject& host = world.CreateGameObject("TrackObjectPool");
    host.SetActive(false);
    auto& pool = host.AddComponent<game::TrackObjectPool>();
    for (GameObject* prefab : hazards.InOrder()) pool.obstaclePrefabs.emplace_back(prefab);
    pool.obstaclePoolSize = 2;
    pool.enemyEncounterPrefab = engine::Ref<GameObject>(encounter);
    pool.enemyEncounterPoolSize = 1;
    host.SetActive(true);
    for (int i = 0; i < 20 && !pool.IsInitialized(); ++i) Frames(1);
    return pool;
  }
  GameObject* enemy = nullptr;
  GameObject* encounter = nullptr;
};

TEST_F(HazardRealPool, HammerFetchedTwiceHasOneStompAndStopsOnReturn) {
  game::TrackObjectPool& pool = MakePool();
  ASSERT_TRUE(pool.IsInitialized());
  ASSERT_EQ(tweens().ActiveCount(), 0);
  GameObject* a = pool.GetObstacle(engine::Ref<GameObject>(hazards.hammerLeft), {-2, 0, 30},
                                   engine::Quaternion::Identity(), road);
  ASSERT_NE(a, nullptr);
  Frames(10);
  EXPECT_EQ(tweens().ActiveCount(), 1);
  pool.ReturnAllTrackObjects();
  EXPECT_EQ(tweens().ActiveCount(), 0);
  GameObject* b = pool.GetObstacle(engine::Ref<GameObject>(hazards.hammerLeft), {-2, 0, 50},
                                   engine::Quaternion::Identity(), road);
  Frames(10);
  EXPECT_EQ(tweens().ActiveCount(), 1);
  EXPECT_TRUE(b->GetComponent<game::Obstacle>()->WasPreparedByPool());
}

TEST_F(HazardRealPool, EveryHazardTemplateComesBackToItsOwnQueue) {
  game::TrackObjectPool& pool = MakePool();
  ASSERT_TRUE(pool.IsInitialized());
  for (GameObject* prefab : hazards.InOrder()) {
    GameObject* o = pool.GetObstacle(engine::Ref<GameObject>(prefab), {0, 0, 30}, engine::Quaternion::Identity(), road);
    ASSERT_NE(o, nullptr) << prefab->name;
    EXPECT_EQ(pool.IdleObstacleCount(*prefab), 1) << prefab->name;
  }
  Frames(5);
  pool.ReturnAllTrackObjects();
  EXPECT_EQ(pool.ActiveCount(), 0);
  for (GameObject* prefab : hazards.InOrder()) EXPECT_EQ(pool.IdleObstacleCount(*prefab), 2) << prefab->name;
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(HazardRealPool, EnemyEncounterIsBuiltForTheRequestedSize) {
  game::TrackObjectPool& pool = MakePool();
  ASSERT_TRUE(pool.IsInitialized());
  GameObject* zone = pool.GetEnemyEncounter({0, 0, 100}, engine::Quaternion::Identity(), road, 20);
  ASSERT_NE(zone, nullptr);
  auto* group = zone->GetComponentInChildren<game::EnemyManager>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->transform().childCount(), 20);
  EXPECT_EQ(group->enemyCount.Value(), 20);
  EXPECT_EQ(group->CounterTxt->text, "20");
}

}  // namespace
}  // namespace hazards_test

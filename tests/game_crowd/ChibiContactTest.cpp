/*
 * Checks what happens when a crowd unit touches a hazard, an enemy, a jump pad, a finish wall or
 * the super jump trigger. Most tests boot the game, grow the crowd and call a unit's
 * OnTriggerEnter directly with a collider placed far ahead, so the effects can be read without
 * waiting for the road to bring it. The first test instead lets the moving road make the contacts.
 * Timed checks then step the world by seconds or frames to follow jumps, flights and re-layouts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CrowdWorld.h"
#include "content/templates/EnemyTemplates.h"
#include "game/crowd/EnemyManager.h"
#include "game/crowd/FinishWallManager.h"

using crowdtest::ExpectNear;
using engine::Collider;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using game::Chibi;

namespace {

struct ChibiContactTest : crowdtest::CrowdWorld {
  /// A trigger box tagged `tag` on the road (track layer).
  engine::BoxCollider& Trigger(const char* tag, Vector3 at, Vector3 size) {
    GameObject& o = world->CreateGameObject(tag, road());
    o.tag = tag;
    o.layer = content::kTrackLayer;
    o.transform().SetLocalPosition(at);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = size;
    return box;
  }
  // The index is the unit's current place among the children. A killed unit moves to the pool's
  // parent, so the same index then names another unit; keep a reference to follow one unit.
  Chibi& Unit(int i) { return *units().GetChild(i)->GetComponent<Chibi>(); }
  bool InPool(const Chibi& unit) { return unit.transform().parent() == pool().PoolParent(); }
};

}  // namespace

TEST_F(ChibiContactTest, AHazardKillsExactlyTheUnitsItTouchesAndEachGoesBackToThePoolAtOnce) {
  Boot();
  GrowTo(60);
  Seconds(0.6f);  // laid out
  // A slab across the right half of the road, 20 ahead; the road brings it through the crowd.
  const float cx = 2.5f, half = 1.5f;
  Trigger("Obstacle", {cx, 0.5f, 20}, {2 * half, 1.0f, 0.3f});
  int touching = 0;
  // Centres are compared, so 0.2 is added for the unit's own reach: with the slab spanning x 1 to
  // 4, units between 0.8 and 4.2 count as touching.
  for (Transform* u : units().children()) touching += std::abs(u->position().x - cx) < half + 0.2f ? 1 : 0;
  // With hardly any unit in the way, or all of them, the test could not tell exact kills from none
  // or from a wipe-out.
  ASSERT_GT(touching, 5);
  ASSERT_LT(touching, 60);
  StartRun();
  Seconds(5.0f);
  EXPECT_EQ(count(), 60 - touching);
  EXPECT_EQ(units().childCount(), 60 - touching);
  EXPECT_EQ(pool().ActiveCount(), 60 - touching);
  // Also shows that survivors have not moved into the gap; the small slack absorbs float error.
  for (Transform* u : units().children()) EXPECT_GE(std::abs(u->position().x - cx), half + 0.2f - 1e-3f);
}

TEST_F(ChibiContactTest, ADeathLowersTheCountAndReturnsTheUnitWithinTheContact) {
  Boot();
  GrowTo(10);
  Chibi& unit = Unit(3);
  engine::BoxCollider& hazard = Trigger("Obstacle", {0, 0, 50}, {1, 1, 1});
  unit.OnTriggerEnter(hazard);
  EXPECT_EQ(count(), 9);
  EXPECT_TRUE(InPool(unit));
  EXPECT_FALSE(unit.gameObject().activeSelf());
  EXPECT_TRUE(unit.GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(units().childCount(), 9);
  // An untagged or unknown tag does nothing.
  engine::BoxCollider& other = Trigger("Untagged", {0, 0, 50}, {1, 1, 1});
  Unit(0).OnTriggerEnter(other);
  EXPECT_EQ(count(), 9);
}

TEST_F(ChibiContactTest, AnEnemyAndAUnitTakeEachOtherAndTheGroupCounterDrops) {
  Boot();
  GrowTo(10);
  GameObject& enemyTemplate = content::CreateEnemyTemplate(*world);
  GameObject& encounter = world->Instantiate(content::CreateEnemyEncounterTemplate(*world, enemyTemplate), &road());
  encounter.transform().SetLocalPosition({0, 0, 100});  // well ahead: no fight starts
  auto* group = encounter.GetComponentInChildren<game::EnemyManager>();
  group->Init(3);
  Collider& first = *group->transform().GetChild(0)->GetComponent<engine::BoxCollider>();
  Chibi& unit = Unit(2);
  unit.OnTriggerEnter(first);
  EXPECT_EQ(count(), 9);
  EXPECT_TRUE(InPool(unit));
  EXPECT_EQ(group->enemyCount.Value(), 2);
  // The enemy's collider goes off within the contact, while its object is destroyed only by the
  // next frame, hence the Ref checked after Frames(1).
  EXPECT_FALSE(first.enabled());
  const engine::Ref<GameObject> taken(first.gameObject());
  Frames(1);
  EXPECT_FALSE(taken);
  EXPECT_EQ(group->transform().childCount(), 2);
}

TEST_F(ChibiContactTest, AJumpPadJumpLandsWhereItTookOffAndTheCrowdReformsAfterTheLastLanding) {
  options.hud = false;  // no prompt pulse: every live tween below is the crowd's
  Boot();
  GrowTo(20);
  Seconds(0.6f);
  engine::BoxCollider& pad = Trigger("JumpPad", {0, 0, 40}, {1, 0.2f, 1});
  Chibi& a = Unit(4);
  Chibi& b = Unit(5);
  Chibi& c = Unit(6);
  const Vector3 takeOff = a.transform().position();
  // Take-offs are at 0, 0.5 and 0.75 s and a jump lasts 1 s, so the landings fall at 1.0, 1.5 and
  // 1.75 s. The checks below follow that timetable.
  a.OnTriggerEnter(pad);
  EXPECT_EQ(crowd().JumpingChibi, 1);
  Seconds(0.5f);
  EXPECT_GT(a.transform().position().y, takeOff.y + 1.0f);  // in the air, about 2 up
  b.OnTriggerEnter(pad);
  Seconds(0.25f);
  c.OnTriggerEnter(pad);
  EXPECT_EQ(crowd().JumpingChibi, 3);
  Seconds(0.25f);  // a landed, 1 s after take-off
  ExpectNear(a.transform().position(), takeOff, 1e-3f);
  EXPECT_EQ(crowd().JumpingChibi, 2);
  EXPECT_EQ(tweens().ActiveCount(), 2) << "no re-layout before the last jumper lands";
  Seconds(0.5f);  // b landed
  EXPECT_EQ(tweens().ActiveCount(), 1);
  Seconds(0.25f);  // c landed: one re-layout, a tween for every unit
  EXPECT_EQ(crowd().JumpingChibi, 0);
  EXPECT_EQ(tweens().ActiveCount(), 20);
  EXPECT_EQ(count(), 20);
}

TEST_F(ChibiContactTest, ARelayoutLeavesJumpersInTheAirAndADeathInTheAirEndsItsJump) {
  options.hud = false;
  Boot();
  GrowTo(20);
  Seconds(0.6f);
  engine::BoxCollider& pad = Trigger("JumpPad", {0, 0, 40}, {1, 0.2f, 1});
  engine::BoxCollider& hazard = Trigger("Obstacle", {0, 0, 50}, {1, 1, 1});
  Chibi& a = Unit(4);
  Chibi& b = Unit(5);
  const Vector3 takeOff = a.transform().position();
  a.OnTriggerEnter(pad);
  b.OnTriggerEnter(pad);
  Seconds(0.5f);
  crowd().FormatChibi();  // the crowd leaving a hazard, say, while both are up
  Seconds(0.25f);
  EXPECT_GT(a.transform().position().y, takeOff.y + 1.0f) << "still on its jump";
  // b dies up there: its landing never comes, and the crowd does not wait for it.
  b.OnTriggerEnter(hazard);
  // Two were up; the death takes b off the jumper count at once, so a's landing at 1 s is the last
  // one.
  EXPECT_EQ(crowd().JumpingChibi, 1);
  EXPECT_FALSE(b.InPadJump());
  Seconds(0.25f);
  ExpectNear(a.transform().position(), takeOff, 1e-3f);
  EXPECT_EQ(crowd().JumpingChibi, 0);
  EXPECT_EQ(count(), 19);

  // The last jumper dying in the air re-forms the crowd at the end of that frame.
  Chibi& c = Unit(6);
  // With nobody else in the air, c is both the only and the last jumper.
  c.OnTriggerEnter(pad);
  Seconds(0.3f);
  c.OnTriggerEnter(hazard);
  EXPECT_EQ(crowd().JumpingChibi, 0);
  EXPECT_TRUE(crowd().formationDirty);
  Frames(1);
  EXPECT_FALSE(crowd().formationDirty);
  // The unit the pool lends next starts with no jump of its own.
  crowd().CreateChibi(count() + 1);
  // After c's death 18 units remain, so asking for 19 borrows exactly one. Checking all children
  // finds it wherever it sits.
  for (Transform* u : units().children()) EXPECT_FALSE(u->GetComponent<Chibi>()->InPadJump());
}

TEST_F(ChibiContactTest, EverySixthWallHitKnocksTheTouchedWallAwayAndEveryHitCostsTheUnit) {
  Boot();
  GrowTo(12);
  game::FinishWallManager& row = content::CreateFinishWalls(*world, road(), 20);
  row.transform().SetLocalPosition({0, 0, 80});
  std::vector<Collider*> walls;
  for (Transform* w : row.transform().children()) walls.push_back(w->GetComponent<engine::BoxCollider>());
  // Each hit kills the current Unit(0) and the next unit takes that index, so five hits leave 12 -
  // 5 = 7.
  for (int i = 0; i < 5; ++i) Unit(0).OnTriggerEnter(*walls[0]);
  EXPECT_EQ(count(), 7);
  EXPECT_EQ(game().WallCount, 0);
  // The counter is static, shared by all units, and this check needs it to be 0 when the test
  // begins.
  EXPECT_EQ(Chibi::finishWallHitCount, 5);
  const Vector3 before = walls[1]->transform().position();
  const engine::Ref<GameObject> sixth(walls[1]->gameObject());
  Unit(0).OnTriggerEnter(*walls[1]);  // the sixth hit, on another wall: that one goes
  EXPECT_EQ(count(), 6);
  EXPECT_EQ(game().WallCount, 1);
  EXPECT_EQ(Chibi::finishWallHitCount, 0);
  EXPECT_FALSE(walls[1]->enabled());
  EXPECT_TRUE(walls[0]->enabled());
  Seconds(0.5f);
  const Vector3 flying = walls[1]->transform().position();
  EXPECT_GT(flying.z, before.z) << "along the unit's run";
  EXPECT_GE(flying.y, before.y);
  Seconds(0.6f);
  EXPECT_FALSE(sixth) << "the wall is destroyed when its flight ends";
}

TEST_F(ChibiContactTest, WallHitsCarryOverIntoTheNextRun) {
  Boot();
  GrowTo(10);
  // Builds a fresh row on each call, because the restart reloads the scene and the earlier walls
  // go with it. The hits add up as 4 + 1 + 1 = 6.
  auto hit = [&](int n) {
    game::FinishWallManager& row = content::CreateFinishWalls(*world, road(), 3);
    row.transform().SetLocalPosition({0, 0, 80});
    Collider& wall = *row.transform().GetChild(0)->GetComponent<engine::BoxCollider>();
    for (int i = 0; i < n; ++i) Unit(0).OnTriggerEnter(wall);
  };
  hit(4);
  EXPECT_EQ(game().WallCount, 0);
  game().ReStart();
  Frames(1);
  ASSERT_EQ(gameLoads, 2);
  // The reload resets the crowd, so it is grown again to have units to spend on the hits.
  GrowTo(10);
  hit(1);
  EXPECT_EQ(game().WallCount, 0);
  hit(1);
  EXPECT_EQ(game().WallCount, 1) << "the second hit of the new run is the sixth since the last wall went";
}

TEST_F(ChibiContactTest, TheSuperJumpFliesEveryUnitOntoTheCameraTargetKeepingTheCount) {
  Boot();
  GrowTo(30);
  Seconds(0.6f);
  StartRun();
  engine::BoxCollider& trigger = Trigger("SuperJump", {0, 0.5f, 200}, {8, 1, 0.5f});
  game::CameraController& camera = *game::CameraController::TryInstance(*world);
  const Vector3 target = camera.FinishView + camera.FinishJumpTargetOffset;
  Chibi& unit = Unit(7);
  const Vector3 scale = unit.transform().localScale();
  // One unit's contact launches the whole crowd.
  unit.OnTriggerEnter(trigger);
  EXPECT_EQ(game().Speed, 11.0f);
  EXPECT_EQ(count(), 30);
  Seconds(1.0f);
  ExpectNear(unit.transform().localScale(), scale * 2.0f, 1e-3f);  // grown in the first second
  // At 64 frames a second, 2.3 s is 147.2 frames, so 64 + 84 = 148 is the first whole frame past
  // the landing.
  Frames(84);  // 148 frames: just past the 2.3 s flight
  ExpectNear(unit.transform().position(), target, 1e-3f);
  ExpectNear(unit.transform().localScale(), Vector3::Zero(), 1e-3f);  // landed invisible
  EXPECT_EQ(unit.transform().parent(), &units());
  EXPECT_EQ(count(), 30);
  EXPECT_FALSE(game().State) << "the first landing starts the card's chain, which stops the run";
}

TEST_F(ChibiContactTest, WithoutACameraTheSuperJumpAimsAtTheFallbackPoint) {
  // Must be set before Boot, which sets up the scene from the options.
  options.camera = false;
  Boot();
  GrowTo(5);
  engine::BoxCollider& trigger = Trigger("SuperJump", {0, 0.5f, 200}, {8, 1, 0.5f});
  Chibi& unit = Unit(1);
  unit.OnTriggerEnter(trigger);
  Frames(148);
  ExpectNear(unit.transform().position(), Chibi::kFallbackJumpTarget, 1e-3f);
}

/*
 * Plays whole fights between the crowd and a group of enemies, checking losses, speed, steering
 * and the failed run. Each test boots the world, grows the crowd, gives it 0.6 seconds, and then
 * steps frame by frame with an encounter placed ahead. The stepping loops have a frame limit, so a
 * fight that never starts or never ends fails the checks after the loop instead of hanging.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CrowdWorld.h"
#include "content/templates/EnemyTemplates.h"
#include "game/crowd/EnemyManager.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

struct CrowdFightTest : crowdtest::CrowdWorld {
  game::EnemyManager* group = nullptr;
  engine::Ref<GameObject> zone;

  /// An encounter of `enemies` on the road, `ahead` in front of the crowd, built as the pool builds it.
  void EncounterAhead(float ahead, int enemies) {
    GameObject& enemy = content::CreateEnemyTemplate(*world);
    GameObject& made = world->Instantiate(content::CreateEnemyEncounterTemplate(*world, enemy), &road());
    // The road itself moves, so its current z is taken off: with the road at -10, 14 ahead becomes
    // a local 24, which is 14 in the world.
    made.transform().SetLocalPosition({0, 0, ahead - road().position().z});
    world->physics.ResetSweep(made.transform());
    group = made.GetComponentInChildren<game::EnemyManager>();
    group->Init(enemies);
    zone = engine::Ref<GameObject>(made);
  }
};

}  // namespace

TEST_F(CrowdFightTest, AFightTradesUnitForUnitOnTheRoadAndEndsWithOneEnemyStanding) {
  Boot();
  GrowTo(30);
  Seconds(0.6f);
  EncounterAhead(14, 5);
  StartRun();
  // Both start far outside any real height, so the first unit measured replaces them.
  float lowest = 1e9f, highest = -1e9f;
  bool fought = false;
  for (int frame = 0; frame < 64 * 12 && zone->activeSelf(); ++frame) {
    Frames(1);
    if (!crowd().Attack) continue;
    fought = true;
    // The run slows to 3 while the fight lasts and is back at 8 once it is over.
    EXPECT_EQ(game().Speed, 3.0f);
    // Units and enemies meet on the road: nobody is lifted off its surface.
    for (Transform* u : units().children()) {
      lowest = std::min(lowest, u->position().y);
      highest = std::max(highest, u->position().y);
    }
    for (Transform* e : group->transform().children()) {
      lowest = std::min(lowest, e->position().y);
      highest = std::max(highest, e->position().y);
    }
  }
  ASSERT_TRUE(fought);
  EXPECT_FALSE(zone->activeSelf()) << "the zone goes with its last enemy";
  EXPECT_FALSE(crowd().Attack);
  EXPECT_EQ(game().Speed, 8.0f);
  // Unit for unit; the last kills of a frame may take the last standing enemy too.
  const int taken = 5 - group->enemyCount.Value();
  // Either 4 or 5 enemies fall, so the crowd must end at 26 or 25. Comparing with `taken` accepts
  // both but still demands an equal trade.
  EXPECT_GE(taken, 4);
  EXPECT_EQ(count(), 30 - taken);
  EXPECT_EQ(units().childCount(), 30 - taken);
  EXPECT_NEAR(lowest, 0.0f, 0.05f);
  EXPECT_LT(highest, 0.5f);
}

TEST_F(CrowdFightTest, DuringAFightTheDragDoesNothingAndTheCrowdDriftsHome) {
  Boot();
  GrowTo(40);
  Seconds(0.6f);
  crowd().swipeSensitivity = 1.0f;
  StartRun();
  world->input.Press({540, 900});
  Frames(1);
  world->input.MoveTo({900, 900});
  Frames(1);
  // The position reached by steering right is the mark that the later drift is measured against.
  const float steered = crowd().transform().position().x;
  ASSERT_GT(steered, 0.5f);
  world->input.Release({900, 900});
  Frames(1);
  EncounterAhead(12, 20);
  for (int i = 0; i < 64 * 4 && !crowd().Attack; ++i) Frames(1);
  ASSERT_TRUE(crowd().Attack);
  // This drag pulls left, the same side as home, so moving left proves nothing alone. Staying
  // right of 0 as well tells the slow drift from a followed drag.
  world->input.Press({540, 900});
  Frames(1);
  world->input.MoveTo({0, 900});
  Frames(16);
  EXPECT_LT(crowd().transform().position().x, steered) << "drifting home";
  EXPECT_GT(crowd().transform().position().x, 0.0f) << "not following the drag to the left";
}

TEST_F(CrowdFightTest, ACrowdTooSmallDiesInTheFightAndTheFailurePanelOpens) {
  Boot();
  GrowTo(6);
  Seconds(0.6f);
  EncounterAhead(14, 20);
  StartRun();
  for (int frame = 0; frame < 64 * 12 && count() > 0; ++frame) Frames(1);
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(game().State);
  EXPECT_FALSE(group->Attack);
  EXPECT_TRUE(hud.diedPanel->activeSelf());
  // Six units take six enemies with them, leaving 14 of the 20.
  EXPECT_EQ(group->enemyCount.Value(), 14);
}

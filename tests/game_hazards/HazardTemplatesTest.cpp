// The templates as the rest of the game relies on them: tags, triggers, the hazard class per id,
// names the pool can sort by, and something to draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "HazardTestWorld.h"
#include "content/templates/Layers.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "game/crowd/EnemyManager.h"
#include "game/stage/Obstacle.h"
#include "game/stage/obstacles/AroundSawBlade.h"
#include "game/stage/obstacles/Cactus.h"
#include "game/stage/obstacles/CactusWithJumpPad.h"
#include "game/stage/obstacles/Hammer.h"
#include "game/stage/obstacles/HorizontalSawBlade.h"
#include "game/stage/obstacles/Knife.h"
#include "game/stage/obstacles/Spine.h"

namespace hazards_test {
namespace {

using engine::GameObject;

template <class T>
bool Is(const GameObject& o) {
  return o.GetComponent<T>() != nullptr;
}

int RenderablesIn(const GameObject& o) {
  std::vector<engine::MeshRenderer*> meshes;
  std::vector<engine::SpriteRenderer*> sprites;
  o.GetComponentsInChildren(meshes, true);
  o.GetComponentsInChildren(sprites, true);
  return static_cast<int>(meshes.size() + sprites.size());
}

TEST_F(HazardWorld, EveryHazardHasItsClassATaggedRootTriggerAndALook) {
  const auto all = hazards.InOrder();
  const std::vector<bool> classes = {
      Is<game::Cactus>(*all[0]),          Is<game::Spine>(*all[1]),
      Is<game::Knife>(*all[2]),           Is<game::Knife>(*all[3]),
      Is<game::Hammer>(*all[4]),          Is<game::Hammer>(*all[5]),
      Is<game::HorizontalSawBlade>(*all[6]), Is<game::AroundSawBlade>(*all[7]),
      Is<game::CactusWithJumpPad>(*all[8]),  Is<game::CactusWithJumpPad>(*all[9]),
      Is<game::Cactus>(*all[10]),         Is<game::Spine>(*all[11])};
  for (size_t i = 0; i < all.size(); ++i) {
    const GameObject& h = *all[i];
    SCOPED_TRACE(h.name);
    EXPECT_EQ(h.name, content::kHazardTemplateNames[i]);
    EXPECT_TRUE(classes[i]);
    EXPECT_TRUE(h.isTemplate());
    EXPECT_EQ(h.tag, "Obstacle");
    EXPECT_EQ(h.layer, content::kTrackLayer);
    auto* box = h.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_GT(box->size.x * box->size.y * box->size.z, 0.0f);
    EXPECT_EQ(h.transform().localScale(), engine::Vector3::One());
    EXPECT_GE(RenderablesIn(h), 2);
  }
}

TEST_F(HazardWorld, NoHazardNameOccursInAnotherPooledObjectsName) {
  std::vector<std::string> pooled = {"Gate_Pooled_12", "GateChoice_Pooled_3", "EnemyEncounter_Pooled_5",
                                     "CoinManager_Pooled_19", "Coin_Pooled_599"};
  for (const char* name : content::kHazardTemplateNames) pooled.push_back(std::string(name) + "_Pooled_44");
  for (const char* name : content::kHazardTemplateNames)
    for (const std::string& other : pooled) {
      if (other.rfind(std::string(name) + "_Pooled_", 0) == 0) continue;  // its own objects
      EXPECT_EQ(other.find(name), std::string::npos) << name << " inside " << other;
    }
}

TEST_F(HazardWorld, SawsHaveABladeToSpinAndATimeScale) {
  for (GameObject* saw : {hazards.sawBladeHorizontal, hazards.sawBladeAround}) {
    SCOPED_TRACE(saw->name);
    ASSERT_GE(saw->transform().childCount(), 1);
    EXPECT_NE(saw->transform().GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_GT(saw->GetComponent<game::Obstacle>()->Speed, 0.0f);
  }
}

TEST_F(HazardWorld, JumpPadsCarryATaggedRampInFrontOfALowCactusRow) {
  struct Case {
    GameObject* pad;
    bool randomized;
  };
  for (const Case c : {Case{hazards.cactusWithJumpPad, true}, Case{hazards.cactusWithJumpPadFull, false}}) {
    SCOPED_TRACE(c.pad->name);
    auto* pad = c.pad->GetComponent<game::CactusWithJumpPad>();
    ASSERT_NE(pad->ramp.get(), nullptr);
    EXPECT_TRUE(pad->ramp->transform().IsChildOf(c.pad->transform()));
    EXPECT_EQ(pad->ramp->tag, "JumpPad");
    auto* rampBox = pad->ramp->GetComponent<engine::BoxCollider>();
    ASSERT_NE(rampBox, nullptr);
    EXPECT_TRUE(rampBox->isTrigger);
    EXPECT_EQ(pad->randomizeRampX, c.randomized);
    // The cactus row stands beyond the ramp and below a jump's height of 2.
    auto* row = c.pad->GetComponent<engine::BoxCollider>();
    EXPECT_GT(row->center.z - row->size.z * 0.5f, rampBox->center.z + rampBox->size.z * 0.5f);
    EXPECT_LT(row->center.y + row->size.y * 0.5f, 1.2f);
    // A narrow ramp moved by its largest offset still lies on the 8-wide road.
    if (c.randomized) {
      EXPECT_LE(rampBox->size.x * 0.5f + 0.7f * 4.0f, 4.0f + 1e-5f);
    }
  }
}

TEST_F(HazardWorld, SideClustersFillTheirFootprintAheadOfTheirZ) {
  for (GameObject* cluster : {hazards.sideCactus, hazards.sideSpine}) {
    SCOPED_TRACE(cluster->name);
    auto* box = cluster->GetComponent<engine::BoxCollider>();
    EXPECT_NEAR(box->center.z - box->size.z * 0.5f, 0.0f, 1e-5f);
    EXPECT_NEAR(box->center.z + box->size.z * 0.5f, 6.8f, 1e-5f);
    // At the side-cluster lane (x = ±2.7) it keeps to the road.
    EXPECT_LE(2.7f + box->size.x * 0.5f, 4.0f);
  }
}

TEST_F(HazardWorld, EnemyAndEncounterTemplatesAsTheFightNeedsThem) {
  GameObject& enemy = content::CreateEnemyTemplate(world);
  GameObject& zone = content::CreateEnemyEncounterTemplate(world, enemy);
  EXPECT_EQ(enemy.tag, "Enemy");
  ASSERT_NE(enemy.GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_TRUE(enemy.GetComponent<engine::BoxCollider>()->isTrigger);
  auto* sprite = enemy.GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->sprite->path, "art/enemy/enemy_runner");

  EXPECT_EQ(enemy.layer, content::kTrackLayer);
  EXPECT_EQ(zone.tag, "EnemyZone");
  EXPECT_EQ(zone.layer, content::kTrackLayer);
  ASSERT_NE(zone.GetComponent<engine::BoxCollider>(), nullptr);
  auto* group = zone.GetComponentInChildren<game::EnemyManager>(true);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->transform().childCount(), 0) << "the group's children are its enemies only";
  EXPECT_EQ(group->enemyPrefab.get(), &enemy);
  ASSERT_NE(group->tweener.get(), nullptr);
  ASSERT_NE(group->CounterTxt.get(), nullptr);
  EXPECT_FALSE(group->CounterTxt->transform().IsChildOf(group->transform()));
  EXPECT_GT(group->DistanceFactor, 0.0f);
  // Enemies are laid out 2.5 above the group: their feet end up on the zone's road level.
  EXPECT_NEAR(group->transform().localPosition().y + game::EnemyManager::kFormationY, 0.0f, 1e-6f);
  // The zone begins ahead of the largest group's front edge.
  auto* box = zone.GetComponent<engine::BoxCollider>();
  const float groupRadius = std::sqrt(39.0f) * group->DistanceFactor;
  EXPECT_LT(box->center.z - box->size.z * 0.5f, -groupRadius - 2.0f);
  EXPECT_GE(box->size.x, 8.0f);
}

// A stand-in for a crowd unit: a small trigger on the units' layer that notes what it touches.
struct Toucher : engine::Behaviour<Toucher> {
  std::vector<std::string> tags;
  void OnTriggerEnter(engine::Collider& other) override { tags.push_back(other.gameObject().tag); }
};

TEST_F(HazardWorld, AUnitRunningThroughMeetsTheHazardsButTheHazardsNeverMeetEachOther) {
  content::ConfigureLayers(world);
  // Two hazards overlapping on the road: on a layer that ignores itself they form no contact.
  Place(*hazards.spine, {0, 0, 10});
  Place(*hazards.cactusWithJumpPadFull, {0, 0, 9.5f});
  engine::GameObject& unit = world.CreateGameObject("unit");
  unit.layer = content::kCrowdLayer;
  unit.transform().SetPosition({0, 0, 0});
  auto& box = unit.AddComponent<engine::BoxCollider>();
  box.center = {0, 0.4f, 0};
  box.size = {0.4f, 0.8f, 0.4f};
  auto& toucher = unit.AddComponent<Toucher>();
  Frames(2);
  EXPECT_EQ(world.physics.contactCount(), 0);
  for (int i = 0; i < 60; ++i) {
    unit.transform().Translate({0, 0, 0.25f});
    Frames(1);
  }
  // The ramp first, then the cactus row behind it and the spikes (same frame order may vary).
  ASSERT_GE(toucher.tags.size(), 2u);
  EXPECT_EQ(toucher.tags.front(), "JumpPad");
  EXPECT_NE(std::find(toucher.tags.begin(), toucher.tags.end(), "Obstacle"), toucher.tags.end());
}

}  // namespace
}  // namespace hazards_test

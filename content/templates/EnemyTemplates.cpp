#include "content/templates/EnemyTemplates.h"

#include "content/templates/Layers.h"

#include <memory>

#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Spiral.h"
#include "game/crowd/EnemyManager.h"
#include "game/crowd/tweeners/ChibiTweener.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr Color kDangerRed = Color::Hex(0xff1800);
constexpr Color kPlum = Color::Hex(0x2b2340);

constexpr float kEnemyHeight = 0.95f;
// The group lays its enemies out 2.5 above itself; lowering the group by as much puts their feet
// on the road the zone stands on.
constexpr float kGroupY = -game::EnemyManager::kFormationY;
// The largest group the levels ask for.
constexpr int kLargestGroup = 40;
// The fight starts when the crowd is this far short of the group's edge, so both sides are near
// contact when the road slows down.
constexpr float kZoneLead = 3.0f;

}  // namespace

GameObject& CreateEnemyTemplate(engine::World& world) {
  GameObject& enemy = world.CreateTemplate("Enemy");
  enemy.tag = "Enemy";
  enemy.layer = kTrackLayer;
  auto& box = enemy.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.center = {0, kEnemyHeight * 0.5f, 0};
  box.size = {0.5f, kEnemyHeight, 0.5f};
  auto& sprite = enemy.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = world.resources.LoadSprite("art/enemy/enemy_runner");
  sprite.billboard = engine::Billboard::Vertical;
  sprite.pivot = {0.5f, 0.0f};
  sprite.FitHeight(kEnemyHeight);
  return enemy;
}

namespace {

// Dresses `zone` (a template root or a template child) as an encounter: trigger, ring, badge, group.
void BuildEncounter(engine::World& world, GameObject& zone, GameObject& enemyTemplate, EnemyGroupLook look) {
  const float groupRadius = engine::SpiralRadius(kLargestGroup, look.distanceFactor) + 0.3f;

  zone.tag = "EnemyZone";
  zone.layer = kTrackLayer;
  auto& trigger = zone.AddComponent<engine::BoxCollider>();
  trigger.isTrigger = true;
  const float front = -(groupRadius + kZoneLead);
  const float back = groupRadius;
  trigger.center = {0, 1.0f, (front + back) * 0.5f};
  trigger.size = {8.0f, 2.0f, back - front};

  GameObject& ring = world.CreateTemplateChild("DangerRing", zone.transform());
  ring.transform().SetLocalPosition({0, 0.02f, 0});
  auto& ringRenderer = ring.AddComponent<engine::MeshRenderer>();
  ringRenderer.mesh = engine::Mesh::Ring(groupRadius, groupRadius + 0.25f, 0.02f, 48);
  ringRenderer.material = engine::Material::Create("EnemyRing", kDangerRed);

  // The count badge floats above the group's centre, facing the crowd.
  GameObject& badge = world.CreateTemplateChild("CounterBadge", zone.transform());
  badge.transform().SetLocalPosition({0, kEnemyHeight + 1.1f, 0});
  auto& plate = badge.AddComponent<engine::MeshRenderer>();
  plate.mesh = engine::Mesh::Quad(1.3f, 0.85f);
  plate.material = engine::Material::Create("EnemyBadge", kDangerRed);
  plate.material->shader = engine::Shader::Unlit;
  GameObject& counter = world.CreateTemplateChild("Counter", badge.transform());
  counter.transform().SetLocalPosition({0, 0, -0.02f});
  auto& text = counter.AddComponent<engine::TextMesh>();
  text.text.assign(1, '0');  // not = "0": GCC 12 reports a false -Wrestrict on that in release builds
  text.fontSize = 10;
  text.characterSize = 0.07f;
  text.color = Color::White();
  text.outlineColor = kPlum;

  GameObject& group = world.CreateTemplateChild("EnemyGroup", zone.transform());
  group.transform().SetLocalPosition({0, kGroupY, 0});
  auto& tweener = group.AddComponent<game::ChibiTweener>();
  tweener.IdleScaleY = 1.04f;
  tweener.IdleScaleX = 0.98f;
  tweener.IdleDuration = 0.5f;
  // Scaling the group also lowers its enemies (they stand 2.5 above it), so the hop is a little
  // higher than the squash takes away: the group crouches and bounces on the spot.
  tweener.squashScale = 0.9f;
  tweener.animationDuration = 0.18f;
  tweener.bounceHeight = 0.45f;
  auto& manager = group.AddComponent<game::EnemyManager>();
  manager.tweener = engine::Ref<game::ChibiTweener>(tweener);
  manager.CounterTxt = engine::Ref<engine::TextMesh>(text);
  manager.enemyPrefab = engine::Ref<GameObject>(enemyTemplate);
  manager.DistanceFactor = look.distanceFactor;
  manager.Radius = look.radius;
}

}  // namespace

GameObject& CreateEnemyEncounterTemplate(engine::World& world, GameObject& enemyTemplate, EnemyGroupLook look) {
  GameObject& zone = world.CreateTemplate("EnemyEncounter");
  BuildEncounter(world, zone, enemyTemplate, look);
  return zone;
}

GameObject& CreateEnemyEncounterChild(engine::World& world, engine::Transform& parent, GameObject& enemyTemplate,
                                      EnemyGroupLook look) {
  GameObject& zone = world.CreateTemplateChild("EnemyEncounter", parent);
  BuildEncounter(world, zone, enemyTemplate, look);
  return zone;
}

}  // namespace content

#include "game/crowd/EnemyManager.h"

#include <cmath>
#include <string>

#include "engine/Spiral.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/GameManager.h"

namespace game {

EnemyManager::EnemyManager(const EnemyManager& o)
    : Behaviour(o),
      tweener(o.tweener),
      CounterTxt(o.CounterTxt),
      enemyPrefab(o.enemyPrefab),
      DistanceFactor(o.DistanceFactor),
      Radius(o.Radius),
      enemyCount(o.enemyCount.Value()),
      enemy(o.enemy),
      Attack(o.Attack) {}

void EnemyManager::RemapRefs(const engine::RefRemap& remap) {
  remap(tweener);
  remap(CounterTxt);
  remap(enemyPrefab);  // a template stays itself; a prefab inside the tree would follow its copy
  remap(enemy);
}

void EnemyManager::Awake() {
  enemyCount.Subscribe([this] { TextUpdate(); });
  // The counter is right from the start, not only after the first change.
  TextUpdate();
}

void EnemyManager::TextUpdate() {
  if (engine::TextMesh* text = CounterTxt.get()) text->text = std::to_string(enemyCount.Value());
}

void EnemyManager::Init(int32_t count) {
  engine::Transform& group = transform();
  engine::Log::Info("EnemyManager.Init called with count: " + std::to_string(count) +
                    ", existing children: " + std::to_string(group.childCount()));

  // At once, not at the end of the frame: the new enemies are laid out by child index below.
  int removed = 0;
  for (int i = group.childCount() - 1; i >= 0; --i) {
    world().DestroyImmediate(&group.GetChild(i)->gameObject());
    ++removed;
  }
  engine::Log::Info("EnemyManager: Removed " + std::to_string(removed) + " existing enemies");

  enemy.Reset();
  Attack = false;
  if (ChibiTweener* t = tweener.get()) {
    t->StopAllTween();
    t->RecaptureOriginalPosition();
  }

  const engine::GameObject* prefab = enemyPrefab.get();
  if (!prefab && count > 0) engine::Log::Error("EnemyManager: enemyPrefab is null on " + gameObject().name);
  if (prefab)
    for (int32_t i = 0; i < count; ++i) world().Instantiate(*prefab, &group);

  enemyCount.SetValue(group.childCount());
  engine::Log::Info("EnemyManager: Created " + std::to_string(count) + " enemies, final childCount: " +
                    std::to_string(group.childCount()) + ", enemyCount.Value: " + std::to_string(enemyCount.Value()));
  FormatEnemy();
}

void EnemyManager::FormatEnemy() {
  engine::Transform& group = transform();
  for (int i = 0; i < group.childCount(); ++i) {
    engine::Vector3 p = engine::SpiralOffset(i, DistanceFactor, Radius);
    p.y = kFormationY;
    group.GetChild(i)->SetLocalPosition(p);
  }
}

void EnemyManager::AttackThem(engine::Transform* target) {
  enemy = engine::Ref<engine::Transform>(target);
  Attack = true;
  if (ChibiTweener* t = tweener.get()) t->StartRunningAnimation();
}

void EnemyManager::Update() {
  engine::Transform& group = transform();
  if (!Attack || group.childCount() <= 1) return;
  engine::Transform* crowd = enemy.get();
  // With a single unit left the enemies hold their ground.
  if (!crowd || crowd->childCount() <= 1) return;
  const engine::Vector3 unit = crowd->GetChild(0)->position();
  // Both sides meet on the road's surface (the crowd pulls its units to the same height).
  const engine::Vector3 meet{unit.x, ChibiManager::kFightGroundY, unit.z};
  const float t = engine::Mathf::Clamp01(world().time.deltaTime);
  for (int i = 0; i < group.childCount(); ++i) {
    engine::Transform& e = *group.GetChild(i);
    const engine::Vector3 p = e.position();
    if (engine::Distance(unit, p) < kApproachDistance) e.SetPosition(p + (meet - p) * t);
  }
}

void EnemyManager::StopAttacking() {
  Attack = false;
  if (GameManager* gm = GameManager::Instance(world())) gm->State = false;
}

void EnemyManager::ResetForPool() {
  enemy.Reset();
  Attack = false;
  if (ChibiTweener* t = tweener.get()) {
    t->StopAllTween();
    t->RecaptureOriginalPosition();
  }
}

}  // namespace game

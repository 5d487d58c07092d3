#pragma once
// An enemy group: the enemies of one encounter, laid out on a spiral as the group's only
// children, with a counter of how many are left. During a fight the enemies close in on the
// crowd's first unit; the kills themselves are the crowd units' business (each contact removes
// one unit and one enemy and lowers `enemyCount`).
//
// Only the encounter as a whole is pooled: Init destroys the old enemies at once and builds the
// new ones in the frame the encounter is fetched.

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "game/core/ObservableProperty.h"
#include "game/crowd/tweeners/ChibiTweener.h"

namespace game {

class EnemyManager final : public engine::Behaviour<EnemyManager> {
 public:
  /// Distance within which an enemy closes in on the crowd's first unit (road units).
  static constexpr float kApproachDistance = 4.5f;
  /// Local height of every enemy on the group's spiral. The encounter template lowers the group by
  /// as much, so the enemies stand on the road: a fight happens at the road's surface on both sides
  /// (ChibiManager::kFightGroundY).
  static constexpr float kFormationY = 2.5f;

  /// The group's squash-and-bounce animation (must not be a child of this object).
  engine::Ref<ChibiTweener> tweener;
  /// Shows `enemyCount` (must not be a child of this object).
  engine::Ref<engine::TextMesh> CounterTxt;
  /// One enemy; instantiated under this object by Init.
  engine::Ref<engine::GameObject> enemyPrefab;
  /// Radial spacing of the spiral (road units).
  float DistanceFactor = 0.0f;
  /// Angle between consecutive enemies on the spiral (radians).
  float Radius = 0.0f;
  /// Enemies left, lowered by 1 at each kill at once.
  ObservableProperty<int32_t> enemyCount{0};
  /// The crowd's unit parent while a fight is under way.
  engine::Ref<engine::Transform> enemy;
  /// The group is fighting.
  bool Attack = false;

  EnemyManager() = default;
  // A copy starts with no subscribers of its own; it subscribes when it wakes.
  EnemyManager(const EnemyManager& o);

  void Awake() override;
  void Update() override;
  void RemapRefs(const engine::RefRemap& remap) override;

  /// Rebuilds the group with `count` enemies (negative counts as 0).
  void Init(int32_t count);
  /// Puts child i at (√i·DistanceFactor·cos(Radius·i), 2.5, √i·DistanceFactor·sin(Radius·i)).
  void FormatEnemy();
  /// The counter shows `enemyCount` as a plain decimal.
  void TextUpdate();
  /// Starts fighting the crowd whose unit parent is `target`.
  void AttackThem(engine::Transform* target);
  /// Stops fighting and stops the run (the road halts and steering ends).
  void StopAttacking();
  /// Clears the fight state for the next use of the encounter.
  void ResetForPool();
};

}  // namespace game

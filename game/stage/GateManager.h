#pragma once
// A gate choice: the gates side by side across the road, exactly one of them multiplying. Every
// time the choice is enabled (and when the pool hands it out) its gates are shown again and their
// values rolled anew, eased by the player's recent success on the stage: a struggling player sees
// bigger add values and more ×3 and ×4 gates.

#include <cstdint>
#include <vector>

#include "engine/World.h"
#include "game/stage/Gate.h"
#include "game/stage/GateTuning.h"

namespace game {

class GameManager;

class GateManager : public engine::Behaviour<GateManager> {
 public:
  using GateTuning = game::GateTuning;

  std::vector<engine::Ref<Gate>> gateList;  ///< the gates of this choice, in roll order
  int32_t addMinInclusive = 10;
  int32_t addMaxExclusive = 36;
  int32_t multiplyMinInclusive = 1;
  int32_t multiplyMaxExclusive = 4;  ///< the plain multiply roll is further capped below 3
  bool adaptToSuccessRate = true;
  int32_t easyAddBonus = 8;    ///< added to both add bounds at success rate 0
  int32_t hardAddPenalty = 6;  ///< taken off both add bounds at success rate 1
  float easyX4Chance = 0.25f;
  float defaultX4Chance = 0.08f;
  float hardX4Chance = 0.0f;
  float easyX3Chance = 0.7f;
  float defaultX3Chance = 0.35f;
  float hardX3Chance = 0.1f;

  /// Shows every gate (object and box collider) and an inactive "EnemyZone" child, then rolls.
  void OnEnable() override;
  /// Makes one random gate the multiply gate and rolls every value.
  void InitializeGates();
  /// The bounds and chances for this stage: the settings, eased by the stage's success rate when
  /// `adaptToSuccessRate` is set and the stage has a history.
  GateTuning GetGateTuning() const;
  /// 4 or 3 by their chances, otherwise the plain roll in [multiplyMin, min(multiplyMax, 3)).
  int32_t RollMultiplyValue(const GateTuning& tuning) const;
  /// The game state of a loaded scene, active or not, or none; it gives the current stage.
  static GameManager* FindSceneGameManager(engine::World& world);

  void RemapRefs(const engine::RefRemap& remap) override { remap(gateList); }
  bool WantsFrameCalls() const override { return false; }
};

}  // namespace game

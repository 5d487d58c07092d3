#pragma once
// A cactus behind a jump ramp: units that take the ramp sail over, the rest run into the cactus.
// The cactus itself never moves; the ramp goes back to its home spot every time the hazard is
// enabled (so offsets never add up) and, when asked, takes a fresh sideways offset from there.

#include "engine/Object.h"
#include "game/stage/Obstacle.h"

namespace game {

class CactusWithJumpPad final : public engine::Behaviour<CactusWithJumpPad, Obstacle> {
 public:
  /// The jump ramp (its collider carries the "JumpPad" tag).
  engine::Ref<engine::GameObject> ramp;
  /// Whether the ramp moves sideways, within ±0.7 road half-widths, each time the hazard is enabled.
  bool randomizeRampX = false;
  /// The ramp's home position in its parent's space, captured once.
  engine::Vector3 rampLocalPosition;
  bool hasRampLocalPosition = false;

  void Awake() override;
  void OnEnable() override;
  /// The pattern is static, but nothing starts it: only the ramp moves.
  void ExecuteMovement() override;
  void RemapRefs(const engine::RefRemap& remap) override { remap(ramp); }

  void CaptureRampLocalPosition();
  void ResetRampPosition();
  void RandomizeRampPosition();
  /// The ramp's world position and true; without a ramp, the hazard's own position and false.
  bool TryGetRampWorldPosition(engine::Vector3& position) const;
};

}  // namespace game

#pragma once
// The bounds and chances one roll of a gate choice uses: the choice's settings, eased by the
// player's recent success on the stage (see GateManager::GetGateTuning).

#include <cstdint>

namespace game {

struct GateTuning {
  int32_t addMinInclusive = 10;
  int32_t addMaxExclusive = 36;
  int32_t multiplyMinInclusive = 1;
  int32_t multiplyMaxExclusive = 4;
  float x4Chance = 0.08f;  ///< chance of ×4
  float x3Chance = 0.35f;  ///< chance of ×3

  /// The ×4 and ×3 chances as a roll uses them: each clamped to [0, 1], and both scaled down to
  /// add up to 1 when together they exceed it, keeping their proportion.
  void EffectiveChances(float& p4, float& p3) const;
};

/// Nearest integer, halves to the even neighbour (2.5 → 2, −2.5 → −2, 3.5 → 4).
int32_t RoundHalfToEven(float value);

}  // namespace game

#pragma once
// A single coin on the road. A crowd unit that touches it collects it: the coin shrinks and rises
// away, goes back to the track object pool, and the run's coin tally grows by one at once.

#include "engine/Physics.h"
#include "engine/World.h"

namespace game {

class Coin final : public engine::Behaviour<Coin> {
 public:
  /// Seconds the collect animation (shrink and rise) lasts.
  static constexpr float kCollectSeconds = 0.5f;
  /// How far the coin rises while it is collected (road units).
  static constexpr float kCollectRise = 2.0f;

  /// Back to a fresh coin: its tweens killed, its rigid body still, its collider on.
  void ResetState();

  void OnEnable() override { ResetState(); }
  void OnTriggerEnter(engine::Collider& other) override;
  bool WantsFrameCalls() const override { return false; }
};

}  // namespace game

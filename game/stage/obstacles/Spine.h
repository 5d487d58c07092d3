#pragma once
// A plate of steel spikes that stands still, optionally nudged sideways when it first appears. Side clusters of spikes use it too.

#include "game/stage/Obstacle.h"

namespace game {

class Spine final : public engine::Behaviour<Spine, Obstacle> {
 public:
  /// Runs once in the object's life: a pooled one is shifted on its first placement only and
  /// afterwards stands where the pool puts it.
  void Start() override;
  void ExecuteMovement() override;
};

}  // namespace game

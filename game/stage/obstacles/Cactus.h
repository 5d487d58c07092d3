#pragma once
// A cactus that stands still, optionally nudged sideways when it first appears. Side clusters of cacti use it too.

#include "game/stage/Obstacle.h"

namespace game {

class Cactus final : public engine::Behaviour<Cactus, Obstacle> {
 public:
  /// Runs once in the object's life: a pooled one is shifted on its first placement only and
  /// afterwards stands where the pool puts it.
  void Start() override;
  void ExecuteMovement() override;
};

}  // namespace game

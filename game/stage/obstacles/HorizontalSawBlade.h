#pragma once
// A spinning saw that sweeps across the road between where it is placed and the road edge.

#include "game/stage/Obstacle.h"

namespace game {

class HorizontalSawBlade final : public engine::Behaviour<HorizontalSawBlade, Obstacle> {
 public:
  /// A hazard placed straight into a scene starts moving here; a pooled one starts on hand-out.
  void Start() override;
  void ExecuteMovement() override;
  /// The pool killed the old motion on return; every hand-out starts a fresh one.
  void OnPoolSpawn() override;
};

}  // namespace game

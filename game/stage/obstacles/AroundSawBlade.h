#pragma once
// A spinning saw that circles the point where it is placed, one road half-width out.

#include "game/stage/Obstacle.h"

namespace game {

class AroundSawBlade final : public engine::Behaviour<AroundSawBlade, Obstacle> {
 public:
  /// A hazard placed straight into a scene starts moving here; a pooled one starts on hand-out.
  void Start() override;
  void ExecuteMovement() override;
  /// The pool killed the old motion on return; every hand-out starts a fresh one.
  void OnPoolSpawn() override;
};

}  // namespace game

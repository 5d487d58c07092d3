#pragma once
// A cleaver that lifts, hangs and chops down, tilting the other way from the hammer.

#include "game/stage/Obstacle.h"

namespace game {

class Knife final : public engine::Behaviour<Knife, Obstacle> {
 public:
  /// A hazard placed straight into a scene starts moving here; a pooled one starts on hand-out.
  void Start() override;
  void ExecuteMovement() override;
  /// The pool killed the old motion on return; every hand-out starts a fresh one.
  void OnPoolSpawn() override;
};

}  // namespace game

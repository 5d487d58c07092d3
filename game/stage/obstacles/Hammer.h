#pragma once
// A mallet that lifts, hangs and slams down, tilting one way.

#include "game/stage/Obstacle.h"

namespace game {

class Hammer final : public engine::Behaviour<Hammer, Obstacle> {
 public:
  /// A hazard placed straight into a scene starts moving here; a pooled one starts on hand-out.
  void Start() override;
  void ExecuteMovement() override;
  /// The pool killed the old motion on return; every hand-out starts a fresh one.
  void OnPoolSpawn() override;
};

}  // namespace game

#pragma once
// Spins an object about its z axis for ever at a steady rate.

#include "engine/GameObject.h"

namespace game {

class RotationTweener final : public engine::Behaviour<RotationTweener> {
 public:
  /// Degrees per second; set in the scene.
  float speed = 0.0f;

  void Start() override { StartRotating(); }
  void StartRotating();
};

}  // namespace game

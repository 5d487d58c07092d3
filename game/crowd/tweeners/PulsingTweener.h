#pragma once
// Makes an object breathe in size for ever: it grows by `pulsingPower` and shrinks back.

#include "engine/GameObject.h"

namespace game {

class PulsingTweener final : public engine::Behaviour<PulsingTweener> {
 public:
  /// Scale factor at the top of a pulse.
  float pulsingPower = 1.5f;
  /// Seconds to grow (and again to shrink).
  float Duration = 0.5f;

  void Start() override { StartPulsing(); }
  void StartPulsing();
};

}  // namespace game

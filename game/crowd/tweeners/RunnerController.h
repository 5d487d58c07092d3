#pragma once
// Drag steering for one object on its own: the object's local x follows the pointer's sideways
// drag, kept on the road. Unlike the crowd's steering it ignores the game state.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"

namespace game {

class RunnerController final : public engine::Behaviour<RunnerController> {
 public:
  /// Kept for scenes that wire a counter to it; the controller never writes it.
  engine::Ref<engine::TextMesh> countText;
  /// Road half-widths moved per full screen width of drag.
  float swipeSensitivity = 2.0f;
  /// Pointer position at the press (screen pixels).
  engine::Vector3 initialTouchPos;
  /// The object's local position at the press.
  engine::Vector3 initialPlayerPos;
  bool isTouching = false;

  void Update() override;
};

}  // namespace game

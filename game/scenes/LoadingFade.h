#pragma once
// The fade both loading screens use: a canvas group's alpha runs from 0 to 1 (in) or 1 to 0 (out)
// at three per second of real time, so a fade lasts about a third of a second whatever the game's
// time scale. The first step comes in the frame after the fade starts. A fade-out ends by
// deactivating the object it is given (the screen's own), which also ends the routine.

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Ui.h"

namespace game {

class LoadingFade {
 public:
  /// Alpha per second of real time.
  static constexpr float kRate = 3.0f;

  /// The alpha `timer` gives (timer = seconds × kRate since the start).
  static float AlphaAt(float timer, bool isFadeIn);

  /// Runs one fade on `group`; with `isFadeIn` false it deactivates `owner` at the end. Start it
  /// on a component of `owner` (or wait on it from one of that component's routines).
  static engine::Routine Run(engine::World& world, engine::Ref<engine::ui::CanvasGroup> group, bool isFadeIn,
                             engine::Ref<engine::GameObject> owner);
};

}  // namespace game

#pragma once
// The store-review prompt a bot meets on the first attempts at stages 3 and 7, over the start
// screen: it answers "no", as most players do, so the tap to start reaches the start control.

#include "engine/Ui.h"
#include "engine/World.h"

namespace sim {

/// The prompt's "no" button while the prompt is up in the game scene of `world`; none otherwise.
engine::ui::Button* ReviewPromptNoButton(engine::World& world);

}  // namespace sim

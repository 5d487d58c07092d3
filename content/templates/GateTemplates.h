#pragma once
// The gate-choice template: two gates side by side across the road, one add and one multiply
// after every roll. The pool instantiates it; nothing here runs until an instance wakes.

#include "engine/World.h"

namespace content {

/// Road-wide gate choice named "GateChoice": a GateManager on the root whose two gates are the
/// root's first two children (the crowd disables "the touched gate and its sibling" by position).
/// Each gate is 4 units wide, tagged "Gate", with a trigger box, an arch frame, a glass panel
/// (blue for +N, green for ×N) and its value in large world-space text.
engine::GameObject& CreateGateChoiceTemplate(engine::World& world);

}  // namespace content

#pragma once
// The gate templates: the gate choice (two gates side by side across the road, one add and one
// multiply after every roll) and the single road-wide gate of the random placement. The pool
// instantiates them; nothing here runs until an instance wakes.

#include "engine/World.h"

namespace content {

/// Road-wide gate choice named "GateChoice": a GateManager on the root whose two gates are the
/// root's first two children (the crowd disables "the touched gate and its sibling" by position).
/// Each gate is 4 units wide, tagged "Gate", with a trigger box, an arch frame, a glass panel
/// (blue for +N, green for ×N) and its value in large world-space text.
engine::GameObject& CreateGateChoiceTemplate(engine::World& world);

/// How far past a single gate its enemy group stands (road units): inside the 14 units of road a
/// gate takes, so the hazards placed after it keep clear of the fight.
inline constexpr float kSingleGateEnemiesZ = 5.5f;

/// A road-wide add gate named "SingleGate" with its enemy encounter behind it, for the random
/// placement: the root holds a holder with the gate ("Gate": tagged "Gate", trigger box, arch, glass
/// and value, like a gate of a choice but 8 wide) and the encounter, kSingleGateEnemiesZ further
/// on, whose group the placement sizes.
engine::GameObject& CreateSingleGateTemplate(engine::World& world, engine::GameObject& enemyTemplate);

}  // namespace content

#pragma once
// The physics layer of the objects placed on the road. Nothing on the road reacts to anything
// else on the road: hazards, ramps, enemies, zones, gates and coins only react to the crowd
// (layer 3). So the layer ignores itself, and a stage's hundreds of coins and hazards cost the
// trigger step nothing among themselves; without that, every packed coin cluster is a knot of
// contacts to find again each frame.

#include "engine/World.h"

namespace content {

/// Layer of every road object built by the hazard and enemy templates.
inline constexpr int kTrackLayer = 6;

/// Makes the track layer ignore itself in `world`'s collision matrix (once per world, where the
/// world is set up; the templates only carry the layer).
inline void ConfigureTrackLayer(engine::World& world) { world.physics.IgnoreLayerCollision(kTrackLayer, kTrackLayer); }

}  // namespace content

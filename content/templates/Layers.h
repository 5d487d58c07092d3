#pragma once
// The physics layers of the game's objects and the rules between them.
//
// Crowd units (layer 3) never trigger each other: a thousand units packed on the spiral would be a
// knot of contacts to find again each frame. Nothing on the road reacts to anything else on the road
// either: hazards, ramps, enemies, zones, gates and coins only react to the crowd, so the track layer
// ignores itself too, and a stage's hundreds of coins and hazards cost the trigger step nothing among
// themselves.

#include "engine/World.h"

namespace content {

/// Layer of every crowd unit (the unit template).
inline constexpr int kCrowdLayer = 3;
/// Layer of every road object built by the hazard, gate, coin and enemy templates.
inline constexpr int kTrackLayer = 6;

/// Writes the game's layer rules into `world`'s collision matrix (once per world, where the world is
/// set up; the templates only carry the layer).
inline void ConfigureLayers(engine::World& world) {
  world.physics.IgnoreLayerCollision(kCrowdLayer, kCrowdLayer);
  world.physics.IgnoreLayerCollision(kTrackLayer, kTrackLayer);
}

}  // namespace content

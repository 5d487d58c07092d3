#pragma once
// A stage filled by the random placement instead of a level: two single gates with their enemy
// groups and random hazards and coins between the road's start and finish lines. A scene builds
// it in place of the level-driven stage builder (never beside it: both would fill the road).
//
// The placement fetches its gates from the pool's gate queue, so the pool must have been set up
// with the single gate before it woke (ConfigureRandomTrackPool); a pool filled without one hands
// out no gates, and the stage then has hazards and coins only.

#include "content/templates/TrackTemplates.h"
#include "engine/Road.h"
#include "engine/World.h"

namespace game {
class TrackManager;
}

namespace content {

/// The pieces of a scene's road that the placement fills.
struct RandomTrackRoad {
  engine::Transform* roadMeshHolder = nullptr;  ///< parent of every placed object (moves with the road)
  engine::Transform* startLine = nullptr;
  engine::Transform* finishLine = nullptr;
  engine::PathCreator* roadCreator = nullptr;   ///< optional; the placement does not read it
};

/// Sets a pool (not yet awake) up for the random placement: every road template, as
/// ConfigureTrackObjectPool does, and the single gate.
void ConfigureRandomTrackPool(game::TrackObjectPool& pool, const TrackTemplates& templates,
                              engine::GameObject& singleGate);

/// A "TrackManager" object in the active scene, wired to `road`, the twelve hazards, the coin
/// cluster and the single gate. It places everything as soon as the pool is filled (before the
/// first frame when it already is).
game::TrackManager& CreateRandomTrack(engine::World& world, const TrackTemplates& templates,
                                      engine::GameObject& singleGate, const RandomTrackRoad& road);

}  // namespace content

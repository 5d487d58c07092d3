#pragma once
// Every template a stage puts on the road, built once per world, and the track object pool set up
// to pool them all. The game scenes call these; the pool fills itself when it wakes.

#include <array>

#include "content/templates/CoinTemplates.h"
#include "content/templates/HazardTemplates.h"
#include "engine/World.h"

namespace game {
class TrackObjectPool;
}

namespace content {

struct TrackTemplates {
  HazardTemplates hazards;                     ///< the twelve hazards, in the stage builder's id order
  engine::GameObject* gateChoice = nullptr;    ///< "GateChoice": two gates, one +N and one ×N
  engine::GameObject* enemy = nullptr;         ///< one enemy of an encounter's group
  engine::GameObject* enemyEncounter = nullptr;
  CoinTemplates coins;                         ///< the single coin and the coin cluster
};

/// Builds every road template of `world` (call once per world).
TrackTemplates CreateTrackTemplates(engine::World& world);

/// Points a pool (not yet awake) at every road template: the twelve hazards, the gate choice, the
/// enemy encounter and the coin cluster (its coin is taken from the cluster when the pool wakes).
/// There is no single-gate template: only the older random placement uses one.
void ConfigureTrackObjectPool(game::TrackObjectPool& pool, const TrackTemplates& templates);

/// A new root object "TrackObjectPool" in the active scene with its pool configured, then woken:
/// it becomes the persistent pool (unless one exists already) and starts filling itself.
game::TrackObjectPool& CreateTrackObjectPool(engine::World& world, const TrackTemplates& templates);

}  // namespace content

#pragma once
// The game scene's stage filled by the random placement instead of the saved stage's level: the
// pool of the first scene gets the single gate as well, and the game scene carries a TrackManager
// on its road in place of the level-driven builder. Chosen by GameSceneOptions::randomTrack
// (crowdrun-sim --random-track); the shipped game plays its levels.

#include "content/scenes/StageRoad.h"
#include "content/templates/TrackTemplates.h"
#include "engine/World.h"

namespace game {
class TrackManager;
class TrackObjectPool;
}  // namespace game

namespace content {

/// The single-gate template of `world`, made on the first call from `enemyTemplate`.
engine::GameObject& SingleGateTemplate(engine::World& world, engine::GameObject& enemyTemplate);

/// The first scene's pool, set up for the random placement: every road template and the single
/// gate (what CreateTrackObjectPool makes, plus the gate queue).
game::TrackObjectPool& CreateRandomTrackPool(engine::World& world, const TrackTemplates& templates);

/// The random placement on the game scene's road.
game::TrackManager& CreateRandomTrackStage(engine::World& world, const StageRoad& road, const TrackTemplates& templates);

}  // namespace content

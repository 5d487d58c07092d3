#pragma once
// The road of the game scene and the fixed pieces on it: the Bézier path and its mesh, the holder
// every placed object hangs under, the start and finish lines (the finish one a road-wide trigger
// tagged "Finish"), the super-jump trigger behind the finish walls, and the ground. Everything the
// crowd meets is under the road's root, which the game state moves towards -z during the run; the
// root is unrotated, so its local forward is +z.
//
// Positions are authored for a crowd standing at z 0 (the stage builder then moves the crowd's
// start back for the level, and the camera with it); the finish pieces keep their places on the
// road whatever the level.

#include "engine/Road.h"
#include "engine/World.h"

namespace content {

/// Where the fixed pieces stand on the road (road units, z down the road from the authored crowd).
namespace stage_layout {
/// The first layout start.
inline constexpr float kStartLineZ = 0.0f;
/// The layout's finish z. Every shipped level fits in front of it: the longest (60 s at 8 per
/// second) needs 480 units, and the crowd's start may go back to -330.
inline constexpr float kFinishLineZ = 200.0f;
/// The first finish wall; the walls fan out 2.5 apart from here (twenty of them fill 47.5).
inline constexpr float kFirstWallZ = kFinishLineZ + 12.0f;
/// The super-jump trigger, a little behind the last of twenty walls.
inline constexpr float kSuperJumpZ = kFirstWallZ + 20 * 2.5f + 4.0f;
/// The end of the authored path: beyond the card, which the stage builder never extends past.
inline constexpr float kRoadEndZ = kSuperJumpZ + 90.0f;
/// The authored start of the path; the stage builder pulls it back behind the crowd's start.
inline constexpr float kRoadStartZ = -40.0f;
}  // namespace stage_layout

/// What the stage builder and the game state need from the road.
struct StageRoad {
  engine::Transform* root = nullptr;            ///< "Road": moved by the game state during the run
  engine::PathCreator* path = nullptr;          ///< on the root
  engine::RoadMeshCreator* mesh = nullptr;      ///< on the root
  engine::Transform* meshHolder = nullptr;      ///< "roadMeshHolder": parent of every placed object
  engine::Transform* startLine = nullptr;
  engine::Transform* finishLine = nullptr;      ///< carries the "Finish" trigger
  engine::Transform* superJump = nullptr;       ///< carries the "SuperJump" trigger
};

/// Builds the road and its fixed pieces as roots and children of the scene being built.
StageRoad BuildStageRoad(engine::World& world);

}  // namespace content

#pragma once
// The game's scenes in build order: "Loading" (index 0) holds the process-lifetime services (the
// save cache, the track object pool and the unit pool), "Game" (index 1) is one run of a stage:
// the game state, the HUD, the crowd, the camera, the road with its finish pieces, and the stage
// builder that lays the saved stage's level out on it.
//
// Templates are made once per world (GameContent, a world service) and shared by every load of
// "Game", so a restart builds no template again.
//
// Until the loading flow exists, BootGame loads "Loading" and then "Game" straight away; the stage
// builder waits for the track object pool to finish filling itself.

#include <memory>

#include "content/templates/CrowdTemplates.h"
#include "content/templates/TrackTemplates.h"
#include "engine/World.h"
#include "game/flow/CardTable.h"
#include "game/flow/ChibiTable.h"

namespace content {

inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kGameSceneName = "Game";

/// Scene settings that differ between the shipped game and tools (benchmarks raise the unit pool).
struct GameSceneOptions {
  int unitPoolInitialCapacity = 600;  ///< units the unit pool creates when it wakes
  int unitPoolMaxCapacity = 3000;     ///< its recommended ceiling
  int unitPoolMinAvailable = 1000;    ///< idle units it tops up to after a return
  CrowdLook crowd;
  CameraLook camera;
};

/// Every template of the game and the two asset tables, made once per world.
class GameContent {
 public:
  explicit GameContent(engine::World& world);
  TrackTemplates track;
  engine::GameObject* unit = nullptr;  ///< the crowd unit
  std::shared_ptr<game::CardTable> cards;
  std::shared_ptr<game::ChibiTable> characters;
};

/// Registers "Loading" and "Game" (in that build order) with `options`.
void RegisterGameScenes(engine::World& world, const GameSceneOptions& options = {});

/// Loads "Loading", then "Game", outside any frame (start-up of the app, the simulator and tests).
void BootGame(engine::World& world);

}  // namespace content

#pragma once
// The game's scenes in build order: "Loading" (index 0) holds the process-lifetime services (the
// save cache, the track object pool, the unit pool, the ad manager) and the loading screen, which
// loads the next scene; "Home" (index 1) is the menu the player starts from (LoadingScene.h,
// HomeScene.h); "Game" (index 2) is one run of a stage: the game state, the HUD, the crowd, the
// camera, the road with its finish pieces, and the stage builder that lays the saved stage's level
// out on it. Home enters Game through the loading overlay.
//
// Templates are made once per world (GameContent, a world service) and shared by every load of
// "Game", so a restart builds no template again.
//
// The app starts at "Loading" (BootAtLoading). Tools and tests may enter "Game" straight away with
// BootGame; the stage builder waits for the track object pool to finish filling itself.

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
  /// The unit pool goes on to make units up to its ceiling, a hundred a frame, and the stage is laid
  /// out once it has: a run then never creates units, not even for the top-up after a death.
  bool unitPoolFillsToCeiling = true;
  CrowdLook crowd;
  CameraLook camera;
  /// Fill the stage by the random placement (two single gates with their enemy groups, hazards and
  /// coins between them) instead of the saved stage's level; the pool gets the single gate.
  bool randomTrack = false;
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

/// Registers "Loading", "Home" and "Game" (in that build order) with `options`.
void RegisterGameScenes(engine::World& world, const GameSceneOptions& options = {});

/// Loads "Loading", then "Game", outside any frame (the simulator, tests, and the app's direct
/// entry). The loading screen never gets a frame, so it loads nothing.
void BootGame(engine::World& world);

/// Loads "Loading" outside any frame: the way the app starts. Its loading screen then loads "Home".
void BootAtLoading(engine::World& world);

}  // namespace content

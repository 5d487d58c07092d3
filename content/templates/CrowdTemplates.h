#pragma once
// The player's side of a stage: the unit template and its pool, the crowd object, the row of finish
// walls, the finish card with its effects, and the camera. The game scene's builder puts them
// together (the walls and the card under the road, the crowd and the camera at the scene's root,
// the pool in the scene that loads first).

#include <memory>

#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "game/flow/ChibiTable.h"

namespace game {
class CameraController;
class ChibiManager;
class ChibiPool;
class FinishWallManager;
}  // namespace game

namespace content {

/// Settings the game leaves to scene data, with the values this game ships.
struct CrowdLook {
  float unitHeight = 0.85f;        ///< the runner picture's height (road units)
  float distanceFactor = 0.25f;    ///< spiral spacing: about 250 units fill the road's width
  float radius = 2.39996f;         ///< the golden angle (radians), so the spiral fills evenly
  float swipeSensitivity = 1.8f;   ///< a drag across the screen moves the crowd 1.8 half-widths
};

/// The unit, named "Chibi", tagged "Chibi", on the crowd layer: a Chibi, a trigger box around the
/// runner and the runner picture (the first character) turned to the camera. Its root stands on
/// the road (y 0), which is the height the crowd lays its units out at.
engine::GameObject& CreateChibiTemplate(engine::World& world, const CrowdLook& look = {});

/// A root object "ChibiPool" in the active scene with its pool of `unitTemplate`, woken: it becomes
/// the persistent pool (unless one exists) and creates its first units at once.
game::ChibiPool& CreateChibiPool(engine::World& world, engine::GameObject& unitTemplate);

/// The crowd object at the scene root: "ChibiManager" with its narrow trigger on the crowd layer;
/// child 0 the marker under the crowd (hidden when the run ends), child 1 the unit parent "Chibis",
/// child 2 the count above the crowd. The card and its widgets are wired by the scene (WireCard).
game::ChibiManager& CreateCrowd(engine::World& world, engine::GameObject& unitTemplate,
                                std::shared_ptr<game::ChibiTable> characters, const CrowdLook& look = {});

/// A row of `count` finish walls under `parent` at its origin ("FinishWalls" with its
/// FinishWallManager): each a road-wide tinted brick slab tagged "FinishWall" with its number in
/// front. The manager fans them out 2.5 apart along +z when it wakes.
game::FinishWallManager& CreateFinishWalls(engine::World& world, engine::Transform& parent, int count = 20);

/// The finish card and its two effects.
struct FinishCard {
  engine::Transform* card = nullptr;          ///< "FinishCard": the picture, standing on the road
  engine::ParticleSystem* landing = nullptr;  ///< the burst when the card lands
  engine::ParticleSystem* upgrade = nullptr;  ///< the burst at every grade reached
};
/// The finish card under `parent` at its origin (the picture standing upright, facing the camera).
FinishCard CreateFinishCard(engine::World& world, engine::Transform& parent);

/// Points the crowd at the card and at the grade widgets of the HUD.
void WireCard(game::ChibiManager& crowd, const FinishCard& card, engine::ui::Slider* gradeSlider,
              engine::ui::Text* gradeTxt);

/// Where the camera looks from. Positions are world positions for a crowd whose start is z 0; the
/// stage builder shifts them with the crowd's start.
struct CameraLook {
  engine::Vector3 position{0.0f, 10.5f, -13.0f};
  engine::Vector3 euler{26.0f, 0.0f, 0.0f};
  engine::Vector3 finishView{0.0f, 9.0f, -6.0f};   ///< jump target: finishView + (0, −6, 18) = (0, 3, 12)
  engine::Vector3 maxZoomIn{0.0f, 4.5f, -6.5f};    ///< close behind the crowd, for the character screen
  float zoomSpeed = 2.0f;                           ///< the whole zoom in half a second
  float fieldOfView = 55.0f;
};
/// "Main Camera" (tagged "MainCamera") at the scene root with its CameraController.
game::CameraController& CreateGameCamera(engine::World& world, const CameraLook& look = {});

}  // namespace content

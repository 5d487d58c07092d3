#pragma once
// The "Home" scene: the menu the player lands on after the loading screen, and the way into a run.
//
//   - 3D: the player's crowd standing in a hexagon (HexagonFormation with its ChibiFormation
//     driver, stepped by HomeCrowd), dressed in the chosen runner, on a round green stage under the
//     day sky, breathing gently.
//   - Header: coin total and the stage the next run plays, on the scrolling pattern.
//   - Tab bar (SceneController): HOME, RUNNERS, CARDS, each a pressed and an unpressed round
//     button; HOME is open at first.
//   - HOME: PLAY, which switches on the SceneLoader: the loading overlay fades in and enters "Game".
//   - RUNNERS and CARDS: full panels on the scrolling pattern with a title. Their contents are
//     the slots `runnersSlot` and `cardsSlot`, where the character selector and the card
//     collection are to be built. They stay empty until those panels can live outside the game
//     scene: today both take coins, prices, cards and the picture viewer from the game scene's
//     state and UI, so the panels say that the start screen of a run has them.
//
// Everything that must stay readable sits inside the screen's safe area; the bands' backgrounds
// reach under a notch and a home bar.

#include "engine/Ui.h"
#include "engine/World.h"

namespace game {
class HomeCrowd;
class SceneController;
}  // namespace game

namespace content {

inline constexpr const char* kHomeSceneName = "Home";

struct HomeScreen {
  engine::GameObject* canvas = nullptr;
  game::SceneController* tabs = nullptr;
  engine::GameObject* homePanel = nullptr;
  engine::GameObject* runnersPanel = nullptr;
  engine::GameObject* cardsPanel = nullptr;
  engine::Transform* runnersSlot = nullptr;  ///< the character selector's place
  engine::Transform* cardsSlot = nullptr;    ///< the card collection's place
  engine::ui::Button* playButton = nullptr;
  engine::GameObject* sceneLoader = nullptr; ///< inactive until PLAY is pressed
  engine::ui::Text* coinText = nullptr;
  engine::ui::Text* stageText = nullptr;
  game::HomeCrowd* crowd = nullptr;
};

/// Builds the home scene into the scene being built.
HomeScreen BuildHomeScene(engine::World& world);

}  // namespace content

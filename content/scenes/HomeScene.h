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
//   - RUNNERS: the character selector (CreateHomeSelector): every runner, locked or not; a tap on
//     an unlocked one makes it the crowd's runner for the home crowd and the next run, a tap on a
//     locked one offers it for coins or an ad. Coins come from the save (there is no game state
//     here), and the header's total follows a purchase.
//   - CARDS: the card collection (CreateHomeCollection), two cards a page, read from the save each
//     time the tab opens; an unlocked grade opens the full-screen viewer.
//   - No GameManager, UIManager or ChibiManager: those belong to "Game". In particular the review
//     prompt's first-attempt marks are never touched from here.
//
// Everything that must stay readable sits inside the screen's safe area; the bands' backgrounds
// reach under a notch and a home bar.

#include "engine/Ui.h"
#include "engine/World.h"

namespace game {
class ChibiSelector;
class Collection;
class HomeCrowd;
class IllustrationViewer;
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
  game::ChibiSelector* selector = nullptr;
  game::Collection* collection = nullptr;
  game::IllustrationViewer* viewer = nullptr;
  engine::ui::Button* playButton = nullptr;
  engine::GameObject* sceneLoader = nullptr; ///< inactive until PLAY is pressed
  engine::ui::Text* coinText = nullptr;
  engine::ui::Text* stageText = nullptr;
  game::HomeCrowd* crowd = nullptr;
};

/// Builds the home scene into the scene being built.
HomeScreen BuildHomeScene(engine::World& world);

}  // namespace content

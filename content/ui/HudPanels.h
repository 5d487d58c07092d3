#pragma once
// The game scene's screen: the start menu (a tap anywhere starts the run; the pulsing prompt and
// the stage label), the coin total, the card's grade bar (shown by the crowd when the card's
// moment comes) and the panel shown when the crowd dies, with its retry button. UIManager sits on
// the canvas and is wired to all of it.
//
// Captions are this game's own: "TAP TO START", "OH NO!", "Your crowd is gone", "RETRY".

#include "engine/Ui.h"
#include "engine/World.h"

namespace game {
class UIManager;
}

namespace content {

struct Hud {
  engine::GameObject* canvas = nullptr;
  game::UIManager* ui = nullptr;
  engine::GameObject* mainMenu = nullptr;      ///< hidden by the game state when the run starts
  engine::ui::Button* startButton = nullptr;   ///< covers the screen under the menu; calls GameStart
  engine::ui::Slider* gradeSlider = nullptr;   ///< 0..1, hidden until the card's grade chain
  engine::ui::Text* gradeTxt = nullptr;        ///< the grade number beside the bar, "1" at first
  engine::GameObject* diedPanel = nullptr;     ///< hidden until the crowd dies
  engine::ui::Button* retryButton = nullptr;   ///< the died panel's first button
};

/// Builds the canvas "HUD" at the root of the active scene with UIManager wired to its widgets.
Hud CreateHud(engine::World& world);

}  // namespace content

#pragma once
// The start menu's progression controls, added to the HUD's menu: the two upgrade rows at the
// bottom (crowd size and income), and on the left the buttons that open the character selector
// and the card collection. Taps on them never start the run: they sit above the menu's
// full-screen start control.
//
// Captions are this game's own: "CROWD", "INCOME", "UPGRADE", "RUNNERS", "CARDS".

#include "engine/Ui.h"
#include "engine/World.h"

namespace game {
class UpgradeRow;
}

namespace content {

struct UpgradeRowWidgets {
  game::UpgradeRow* row = nullptr;
  engine::ui::Image* icon = nullptr;  ///< the team-size row shows the selected runner here
};

struct UpgradePanel {
  UpgradeRowWidgets teamSize;
  UpgradeRowWidgets income;
  engine::ui::Button* selectorButton = nullptr;    ///< opens the character selector
  engine::ui::Image* selectorImage = nullptr;      ///< the selected runner, on that button
  engine::ui::Button* collectionButton = nullptr;  ///< opens the card collection
};

/// Builds the rows and the two buttons under `mainMenu`, and moves the menu's prompt and stage label
/// above the rows.
UpgradePanel CreateUpgradePanel(engine::World& world, engine::GameObject& mainMenu);

}  // namespace content

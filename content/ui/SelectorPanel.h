#pragma once
// The character selector: a panel over the lower part of the screen (the camera zooms in on the
// crowd above it) with one slot per runner, a border on the slot last tapped, a close button,
// the selected character's picture (tap to see it large), and for a locked runner the coin price
// and the "watch an ad" unlock. The ChibiSelector itself sits on an object that is active from the
// scene's start, so the unit pool and the viewer can ask it for the runner before the panel opens.
//
// Captions are this game's own: "RUNNERS", "VIEW", "FREE".
//
// The home screen's RUNNERS tab holds the same selector (CreateHomeSelector), laid out to fill the
// tab.

#include <memory>

#include "engine/Ui.h"
#include "engine/World.h"
#include "game/flow/ChibiTable.h"

namespace game {
class ChibiSelector;
}

namespace content {

struct SelectorPanel {
  game::ChibiSelector* selector = nullptr;
  engine::GameObject* panel = nullptr;          ///< chibiSelectPanel, hidden until opened
  engine::ui::Button* closeButton = nullptr;    ///< ChibiSelectorClose
  engine::ui::Button* moreButton = nullptr;     ///< MoreButton: the illustration viewer
  engine::GameObject* slotTemplate = nullptr;   ///< chibiSlotPrefab
  engine::ui::Text* notice = nullptr;           ///< the home selector's own notice line (scale 0)
};

/// The slot template ("ChibiSlot"): frame, runner picture, name and lock; a ChibiSlot and a button.
engine::GameObject& CreateChibiSlotTemplate(engine::World& world);

/// Builds the selector under `canvas`. `upgradeImage` and `selectorImage` are the start menu's
/// pictures of the selected runner.
SelectorPanel CreateSelectorPanel(engine::World& world, engine::GameObject& canvas,
                                  std::shared_ptr<game::ChibiTable> characters, engine::ui::Image* upgradeImage,
                                  engine::ui::Image* selectorImage);

/// The selector as the home screen's RUNNERS tab: the slots, the selected runner's picture, the buy
/// buttons and a notice line fill `area` (no title or close button: the tab bar does both). The
/// ChibiSelector goes under `host`, an object active from the scene's start, so the choice is read
/// and kept whichever tab is open.
SelectorPanel CreateHomeSelector(engine::World& world, engine::Transform& area, engine::Transform& host,
                                 std::shared_ptr<game::ChibiTable> characters);

}  // namespace content

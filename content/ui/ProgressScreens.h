#pragma once
// Everything the player uses between runs and at the end of one, added to the HUD: the upgrade
// rows and the selector and collection buttons on the start menu, the character selector, the card
// collection, the completion panel, the premium and bonus offers, the reward icons, the
// illustration viewer and the notice line; UIManager wired to all of it.
//
// Call it inside the "Game" scene's builder, right after CreateHud: every component here wakes with
// the scene, after it is wired.

#include <memory>

#include "content/ui/CollectionPanel.h"
#include "content/ui/HudPanels.h"
#include "content/ui/RewardPanels.h"
#include "content/ui/SelectorPanel.h"
#include "content/ui/UpgradePanel.h"
#include "engine/World.h"
#include "game/flow/ChibiTable.h"

namespace content {

struct ProgressScreens {
  UpgradePanel upgrades;
  SelectorPanel selector;
  CollectionPanel collection;
  RewardPanels rewards;
};

ProgressScreens CreateProgressScreens(engine::World& world, const Hud& hud, std::shared_ptr<game::ChibiTable> characters);

}  // namespace content

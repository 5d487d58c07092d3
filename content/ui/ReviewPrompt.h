#pragma once
// The review prompt panel of the "Game" scene.

#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/ReviewPanel.h"

namespace content {

/// Builds the review panel (hidden; a canvas over the HUD with yes and no) and gives it to
/// `manager` as its reviewPanel.
game::ReviewPanel& CreateReviewPanel(engine::World& world, game::GameManager& manager);

}  // namespace content

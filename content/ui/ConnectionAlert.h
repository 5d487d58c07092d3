#pragma once
// The offline alert and the component that shows it.

#include "engine/World.h"
#include "game/ads/InternetConnectionChecker.h"

namespace content {

/// Builds the alert shown while the device has no internet connection: a canvas over the game's
/// UI with a card that takes every tap (the game is frozen meanwhile). Starts hidden.
engine::GameObject& CreateConnectionAlert(engine::World& world);

/// The connection checker with its alert, for the "Game" scene (it writes GameManager.isConnected).
game::InternetConnectionChecker& CreateInternetConnectionChecker(engine::World& world);

}  // namespace content

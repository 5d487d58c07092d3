#pragma once
// Every purchase paid with a rewarded ad goes the same way: register the reward with the ad
// manager (replacing any reward still waiting), then ask for the ad. The ad manager runs the
// reward once, on the main thread, in a later frame, and only when the player earned it.
//
// A reward may run after the scene that asked for it has been reloaded, so rewards capture Refs,
// never raw pointers, and do nothing once their target is gone.

#include <string_view>

#include "game/ads/ADCompleteDelegate.h"

namespace game {

/// Registers `reward` and shows a rewarded ad. Without an ad manager nothing is shown and nothing
/// is paid: a warning names the caller (`who`, a class name) and false is returned.
bool ShowRewardedAdFor(std::string_view who, ADCompleteDelegate reward);

}  // namespace game

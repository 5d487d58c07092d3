#pragma once
// A reward: called once, on the main thread, when the player earned it by watching an ad.

#include <functional>

namespace game {

using ADCompleteDelegate = std::function<void()>;

}  // namespace game

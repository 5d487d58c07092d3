#pragma once
// The full-screen formats that take part in the ad manager's retry policy.

namespace game {

enum class AdType { Rewarded = 0, Interstitial = 1, AppOpen = 2 };

}  // namespace game

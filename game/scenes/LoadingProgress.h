#pragma once
// The progress rule both loading screens share. While the scene loads, the bar follows the load
// (which stops at 0.9 until activation is allowed); from 0.9 on the bar fills its last tenth over
// one second of held time. Once the bar is full the next scene may come up as soon as an app-open
// ad is ready, and comes up anyway when the hold has passed 5 seconds: the screen stays between 1
// and about 5 seconds past 0.9, never longer.
//
// Time is real time (unscaled): a paused or slowed game does not stretch the loading screen.

#include <string>

namespace game {

class LoadingProgress {
 public:
  /// A background load reports this until its activation is allowed.
  static constexpr float kLoadedProgress = 0.9f;
  /// Seconds of hold in which the bar fills from 0.9 to 1.
  static constexpr float kFillSeconds = 1.0f;
  /// Hold (seconds) after which the scene comes up without waiting for an ad.
  static constexpr float kMaxHoldSeconds = 5.0f;

  /// One frame of the load: `loadProgress` as the operation reports it (0 to 0.9), `unscaledDelta`
  /// the frame's real time step in seconds. Returns the bar's new value (0 to 1).
  float Step(float loadProgress, float unscaledDelta);

  /// The bar's value as of the last Step (0 to 1).
  float bar() const { return bar_; }
  /// Seconds held at 0.9 so far.
  float hold() const { return hold_; }
  /// The bar has reached 1.
  bool full() const { return full_; }
  /// Activation may be allowed: the bar is full, and the hold has passed its limit or an app-open
  /// ad is ready to show.
  bool ShouldRelease(bool appOpenAdReady) const { return full_ && (hold_ > kMaxHoldSeconds || appOpenAdReady); }

  /// "45.7%": `fraction` × 100 with one decimal.
  static std::string PercentText(float fraction);

 private:
  float hold_ = 0;
  float bar_ = 0;
  bool full_ = false;
};

}  // namespace game

#pragma once
// Frame time. The world advances it once per frame; components read it through world().time.

namespace engine {

struct Time {
  float deltaTime = 0;            ///< scaled seconds since the last frame
  float unscaledDeltaTime = 0;    ///< real seconds since the last frame
  float timeScale = 1;            ///< 0 freezes scaled time (and with it tweens and scaled waits)
  double time = 0;                ///< scaled seconds since start
  double unscaledTime = 0;        ///< real seconds since start
  int frameCount = 0;             ///< frames begun since start
  int targetFrameRate = -1;       ///< -1: as fast as the display allows
  float maximumDeltaTime = 1.0f / 3.0f;  ///< a long stall counts as at most this much game time
  /// When > 0 every frame takes exactly this step (headless runs), whatever the clock says.
  float fixedStep = 0;
};

}  // namespace engine

#pragma once
// A frame-rate readout: the current rate from a smoothed frame time, and the average of every
// frame's rate since the readout was created. The smoothing starts from zero and moves a tenth of
// the way towards each frame's real time, so the first frames read very high and settle within a
// second or so.
//
// Frames whose time gives no finite rate (a zero or broken frame time, as a paused or resumed app
// can report) are left out: one of them would turn the average into infinity or NaN for good.

#include <cstdint>

#include "engine/Ui.h"

namespace game {

class FPSText final : public engine::Behaviour<FPSText> {
 public:
  engine::Ref<engine::ui::Text> fpsText;     ///< shows "FPS: {0}"
  engine::Ref<engine::ui::Text> avgFpsText;  ///< shows "Avg FPS: {0}"

  /// Smoothed frame time (seconds).
  float deltaTime = 0;
  /// Sum of every counted frame's rate.
  float fpsSum = 0;
  /// Frames counted into the average.
  int32_t frameCount = 0;

  /// Takes one frame of `unscaledFrameTime` seconds; false when the frame gave no finite rate and was left out.
  bool Sample(float unscaledFrameTime);
  /// The rate of the last counted frame (frames per second).
  float rate() const { return rate_; }
  /// The average of the counted frames' rates, 0 before the first.
  float averageRate() const { return frameCount > 0 ? fpsSum / static_cast<float>(frameCount) : 0.0f; }

  void Update() override;
  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  void Show() const;
  float rate_ = 0;
};

}  // namespace game

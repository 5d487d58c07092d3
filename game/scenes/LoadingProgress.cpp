#include "game/scenes/LoadingProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

float LoadingProgress::Step(float loadProgress, float unscaledDelta) {
  if (!std::isfinite(loadProgress)) loadProgress = 0;
  if (loadProgress < kLoadedProgress) {
    bar_ = std::max(loadProgress, 0.0f);
    return bar_;
  }
  if (std::isfinite(unscaledDelta) && unscaledDelta > 0) hold_ += unscaledDelta;
  // Full is decided on the hold, not on the float sum 0.9 + 0.1, which need not come out at 1.
  full_ = hold_ >= kFillSeconds;
  bar_ = full_ ? 1.0f : kLoadedProgress + (1.0f - kLoadedProgress) * std::clamp(hold_ / kFillSeconds, 0.0f, 1.0f);
  return bar_;
}

std::string LoadingProgress::PercentText(float fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(fraction) * 100.0);
  return text;
}

}  // namespace game

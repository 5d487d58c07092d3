#include "game/stage/GateTuning.h"

#include <algorithm>
#include <cmath>

namespace game {

void GateTuning::EffectiveChances(float& p4, float& p3) const {
  p4 = std::clamp(x4Chance, 0.0f, 1.0f);
  p3 = std::clamp(x3Chance, 0.0f, 1.0f);
  const float sum = p4 + p3;
  if (sum > 1.0f) {
    p4 /= sum;
    p3 /= sum;
  }
}

int32_t RoundHalfToEven(float value) {
  // Written out rather than left to the floating-point rounding mode, which a library may change.
  const float lower = std::floor(value);
  const float fraction = value - lower;
  int32_t result = static_cast<int32_t>(lower);
  if (fraction > 0.5f || (fraction == 0.5f && (result % 2 != 0))) ++result;
  return result;
}

}  // namespace game

/*
 * Clamps around currentX, not the old desiredX, so lag does not build up.
 */
#include "bots/SteeringBot.h"

#include <algorithm>

namespace sim {

void SteeringBot::SteerTowards(float currentX, float target, float dt) {
  const float step = lateralSpeed * dt;
  desiredX = currentX + std::clamp(target - currentX, -step, step);
}

}  // namespace sim

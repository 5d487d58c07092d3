#pragma once
// Drags at random: every now and then it picks a new spot across the road and slides there. Its
// draws come from a stream of its own, so the game's own random draws are the same with every bot.

#include "bots/SteeringBot.h"
#include "engine/Random.h"

namespace sim {

class RandomBot final : public engine::Behaviour<RandomBot, SteeringBot> {
 public:
  engine::RandomStream random{1};
  float minHoldSeconds = 0.4f;  ///< time between two picks, drawn in [min, max]
  float maxHoldSeconds = 1.4f;

  void Update() override;

 private:
  float target_ = 0.0f;
  float holdLeft_ = 0.0f;
};

}  // namespace sim

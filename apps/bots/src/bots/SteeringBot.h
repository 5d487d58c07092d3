#pragma once
// A bot's brain: a component in the game scene that reads what a player would see and says where
// it wants the crowd's centre to be. It never touches the input itself; the simulator's fingers
// (Fingers.h) turn the wish into a drag before the next frame, as a player's thumb would.

#include "engine/World.h"

namespace sim {

class SteeringBot : public engine::Component {
 public:
  /// The crowd's x (road units, world) the bot is steering towards.
  float desiredX = 0.0f;
  /// Whether the bot wants a finger on the screen at all.
  bool wantsTouch = false;
  /// Road units per second the crowd may move sideways at most: a thumb, not a teleport.
  float lateralSpeed = 10.0f;

  /// Decides before the crowd steers in the same frame (the fingers act in the next one).
  int ExecutionOrder() const override { return -100; }

 protected:
  SteeringBot() = default;
  SteeringBot(const SteeringBot&) = default;
  /// Moves desiredX towards `target` by at most lateralSpeed × dt.
  void SteerTowards(float currentX, float target, float dt);
};

}  // namespace sim

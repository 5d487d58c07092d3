#pragma once
// A bot at the controls of the windowed game, for screenshots and a look at the game without a
// player: it taps to start once the stage is laid out, steers with the simulator's bots, and a
// few seconds after a run ends it starts the stage again. It acts through the pointer only, as a
// player's finger would, after the host's own events of the frame.

#include <string>

#include "Fingers.h"
#include "bots/SteeringBot.h"
#include "engine/World.h"

namespace crowdrun {

class AutoPlay {
 public:
  /// `bot` is "greedy" or "random".
  explicit AutoPlay(std::string bot) : bot_(std::move(bot)) {}

  /// Writes this frame's pointer events; call after the host's events, before the world's frame.
  void BeforeFrame(engine::World& world);

 private:
  enum class Phase { WaitingForStage, Pressing, Playing, Ended };
  std::string bot_;
  sim::Fingers fingers_;
  engine::Ref<sim::SteeringBot> brain_;
  engine::ObjectId sceneBuilder_;  // the stage builder of the scene the bot was made for
  Phase phase_ = Phase::WaitingForStage;
  double endedAt_ = 0;
};

}  // namespace crowdrun

#pragma once
// The simulator's thumb: turns a bot's wish (the crowd's centre at some x) into the pointer events
// a player would make. It presses at the screen's middle, drags by the distance the crowd's
// steering maps to that x, and lifts and presses again at the middle when the drag would run off
// the screen. The events are written into the world's input before a frame, as the host does.

#include "engine/World.h"

namespace game {
class ChibiManager;
}

namespace sim {

class SteeringBot;

class Fingers {
 public:
  /// Writes this frame's pointer events for `bot` (none: the finger stays off the screen).
  void Apply(engine::World& world, const SteeringBot* bot);
  /// Lifts the finger (at the end of a run).
  void Lift(engine::World& world);
  bool touching() const { return touching_; }

 private:
  bool touching_ = false;
  float pressX_ = 0.0f;       // pixels
  float crowdXAtPress_ = 0.0f;  // road units
};

}  // namespace sim

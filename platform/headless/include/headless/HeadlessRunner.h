#pragma once
// Runs a world without a window: fixed time step, seeded random generator, scripted pointer.
// Two runs with the same scene, seed and script end in the same state hash.

#include <cstdint>
#include <string>

#include "engine/World.h"

namespace headless {

struct RunOptions {
  std::string startScene;         ///< loaded before the first frame; empty: keep what is loaded
  int frames = 60;
  uint64_t seed = 1;
  float step = 1.0f / 60.0f;      ///< seconds per frame
  engine::Vector2 screenSize{1080, 1920};
  const engine::InputScript* script = nullptr;
};

/// Seeds the generator, loads the start scene and runs the frames. Returns frames run.
int Run(engine::World& world, const RunOptions& options);

/// A hash of what a player could see: every live scene object's name, activity and rounded pose.
uint64_t StateHash(const engine::World& world);

}  // namespace headless

#pragma once
// The headless world the scene tests boot the real game on: a 1080×1920 phone screen, a fixed
// step, the test's save store and the built assets (the packed art the scenes load).

#include <cstdlib>
#include <memory>

#include "engine/SaveStore.h"
#include "engine/World.h"

namespace testworld {

/// The built assets: the test environment's (ctest sets it), else the build folder's. The target
/// defines CROWDRUN_TEST_BUILD_ASSETS.
inline const char* BuildAssets() {
  if (const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS")) return assets;
  return CROWDRUN_TEST_BUILD_ASSETS;
}

inline constexpr engine::Rect kFullScreen{0, 0, 1080, 1920};

inline std::unique_ptr<engine::World> NewPhoneWorld(engine::SaveStore& store, float fixedStep,
                                                    engine::Rect safeArea = kFullScreen) {
  auto world = std::make_unique<engine::World>();
  world->time.fixedStep = fixedStep;
  world->saveStore = &store;
  world->resources.SetRoot(BuildAssets());
  world->input.screenSize = {1080, 1920};
  world->input.safeArea = safeArea;
  return world;
}

}  // namespace testworld

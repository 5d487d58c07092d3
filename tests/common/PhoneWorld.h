#pragma once
// The headless world the scene tests boot the real game on: a 1080×1920 phone screen, a fixed
// step, the test's save store and the built assets (the packed art the scenes load).

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/SaveStore.h"
#include "engine/Ui.h"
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

/// A finger down and up on the middle of `button`, through the event system, `frame` run after
/// each. False when the button is not on screen or something else is on top of it.
inline bool TapButton(engine::World& world, const engine::ui::Button* button, const std::function<void()>& frame) {
  if (!button || !button->gameObject().activeInHierarchy()) return false;
  auto* rect = button->GetComponent<engine::ui::RectTransform>();
  if (!rect) return false;
  const engine::Vector2 at = rect->ScreenRect().center();
  if (world.Service<engine::ui::EventSystem>().ButtonAt(at) != button) return false;
  world.input.Press(at);
  frame();
  world.input.Release(at);
  frame();
  return true;
}

}  // namespace testworld

#include "headless/HeadlessHost.h"

#include "engine/World.h"

namespace headless {

bool HeadlessHost::Open(const host::WindowOptions& options) {
  (void)options;  // no window: the size comes from HostOptions so a run never depends on a display
  return true;
}

void HeadlessHost::Attach(engine::World& world) {
  world.input.screenSize = options_.screenSize;
  world.input.safeArea = {0, 0, options_.screenSize.x, options_.screenSize.y};
}

bool HeadlessHost::PollEvents(engine::World& world) {
  // Events for frame n are applied before frame n runs (frameCount is n-1 here).
  if (options_.script) options_.script->Apply(world.time.frameCount + 1, world.input);
  return true;
}

void HeadlessHost::Run(const host::FrameTick& tick) {
  while (options_.frames <= 0 || framesRun_ < options_.frames) {
    const bool goOn = tick();
    ++framesRun_;
    if (!goOn) return;
  }
}

}  // namespace headless

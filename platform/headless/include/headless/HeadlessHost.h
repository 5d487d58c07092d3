#pragma once
// The host without a window: frames run back to back, as many as asked, on a simulated clock that
// moves one fixed step per frame. Its "OS events" are a scripted pointer. It draws nothing, so an
// app run on it keeps its renderer unset.

#include <string>

#include "engine/Input.h"
#include "host/Host.h"

namespace headless {

struct HostOptions {
  engine::Vector2 screenSize{1080, 1920};  ///< pixels; the safe area is the whole screen
  float step = 1.0f / 60.0f;                ///< seconds the clock moves per frame
  int frames = 0;                           ///< frames Run calls at most; 0: until the tick stops
  const engine::InputScript* script = nullptr;  ///< pointer events by frame number, or none
};

class HeadlessHost final : public host::Host {
 public:
  explicit HeadlessHost(HostOptions options = {}) : options_(options) {}

  /// Nothing to open; always true.
  bool Open(const host::WindowOptions& options) override;
  /// Gives the world the screen size and safe area.
  void Attach(engine::World& world) override;
  /// Applies the scripted pointer events of the coming frame; never asks to quit.
  bool PollEvents(engine::World& world) override;
  void Present() override {}
  engine::Vector2 drawableSize() const override { return options_.screenSize; }
  /// Simulated seconds: frames run so far times the step.
  double Now() const override { return static_cast<double>(framesRun_) * options_.step; }
  /// Calls `tick` back to back, without sleeping, until it returns false or `frames` have run.
  void Run(const host::FrameTick& tick) override;
  std::string driverName() const override { return "headless"; }

  /// Ticks completed by Run so far.
  int framesRun() const { return framesRun_; }

 private:
  HostOptions options_;
  int framesRun_ = 0;
};

}  // namespace headless

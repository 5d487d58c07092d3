#pragma once
// The game as one object a host drives. It owns the world, the save store and the renderer; each
// Tick is one whole frame: the host's events, the world's frame, then the picture (or, in a
// screenshot run, the PNG) and the stats line. The loop around it, and its pacing, belong to the
// host, so the same App runs under SDL's loop and a browser's animation-frame callback.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/SaveStore.h"
#include "engine/World.h"
#include "gl/GlRenderer.h"
#include "host/Host.h"
#include "AppOptions.h"
#include "AutoPlay.h"
#include "SessionSaveStore.h"
// The local service stand-ins (house ads, consent, review, reachability, analytics) come with the
// windowed game; a build without them (the browser page) runs the game without those services.
#if CROWDRUN_APP_SERVICES
#include "services/LocalServices.h"

namespace platform {
class LocalAnalyticsSdk;
}
#endif

namespace crowdrun {

class App {
 public:
  App(host::Host& host, AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Opens the window, the save store and the renderer and loads the start scene. False (with a
  /// log line, exitCode() 1) when the game cannot run here.
  bool Start();
  /// One frame. False once the run is over: the user quit, or the screenshot is written (or failed).
  bool Tick();
  /// The process exit code for the run so far: 0, or 1 after a failure.
  int exitCode() const { return exitCode_; }

  // Read-only views for a host page's state hook.
  engine::World& world() { return world_; }
  /// CPU time of the last tick's world frame (update and draw submission), ms.
  double lastFrameMs() const { return lastFrameMs_; }
  /// Draw calls of the last frame; 0 before the renderer exists.
  int drawCalls() const { return renderer_ ? renderer_->stats().drawCalls : 0; }

 private:
  bool Fail(const std::string& line);
  bool LoadStartScene();
  void WriteScreenshot();
  void CountStats(double now, double frameMs);

  host::Host& host_;
  AppOptions options_;
  // Declared in this order so the renderer goes first and the store last: the world's own
  // teardown may still save.
  std::unique_ptr<engine::SaveStore> saveStore_;
  std::unique_ptr<SessionSaveStore> session_;  // the store with this session's --units / --stage
  engine::World world_;
#if CROWDRUN_APP_SERVICES
  // The service stand-ins reach into the world from their own threads: they go before it.
  std::unique_ptr<platform::LocalAnalyticsSdk> analytics_;
  std::unique_ptr<platform::LocalServices> services_;
#endif
  std::unique_ptr<gl::GlRenderer> renderer_;  // made once the window's GL context exists
  std::unique_ptr<AutoPlay> autoplay_;
  engine::InputScript script_;
  double last_ = 0;
  int frame_ = 0;
  double lastFrameMs_ = 0;
  double statsStart_ = 0, frameMsSum_ = 0, buildMsSum_ = 0;
  int statsFrames_ = 0;
  int exitCode_ = 0;
};

}  // namespace crowdrun

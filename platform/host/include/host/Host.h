#pragma once
// The small platform interface behind which a window, its input and its GL context live. The app
// is one tick; the host owns the loop that calls it and its pacing (the SDL host: vsync and a
// sleep up to the world's target frame rate; the headless host: back to back, as many frames as
// asked; a browser host: its animation-frame callback). Inside a tick the app asks the host for
// events, then draws and presents.

#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {
class World;
}

namespace host {

struct WindowOptions {
  std::string title = "crowdrun";
  int width = 540;   ///< window size in screen points (a high-DPI screen gives more pixels)
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  /// Draw without showing anything on screen (screenshots); falls back to an offscreen driver
  /// when there is no display at all.
  bool hidden = false;
  /// Simulate a phone's notch and home bar in the safe area.
  bool notch = false;
  /// Never open a browser (CI and screenshot runs log the URL instead).
  bool allowOpenUrl = true;
  /// Hold frames to the attached world's target frame rate; off, frames run back to back (screenshots).
  bool paced = true;
};

/// One frame of the app. False ends the loop: the user quit, the run is done, or it cannot go on.
using FrameTick = std::function<bool()>;

class Host {
 public:
  virtual ~Host() = default;
  /// Opens the window with a current OpenGL ES 3.0 context. False (and a log line) on failure.
  virtual bool Open(const WindowOptions& options) = 0;
  /// Hooks the world's platform services (open URL) to this host.
  virtual void Attach(engine::World& world) = 0;
  /// Delivers pending OS events: pointer input, screen size and safe area, pause and resume.
  /// False once the user asked to quit.
  virtual bool PollEvents(engine::World& world) = 0;
  /// Shows the frame just drawn.
  virtual void Present() = 0;
  /// Size of the GL drawable in pixels.
  virtual engine::Vector2 drawableSize() const = 0;
  /// Seconds on a monotonic clock.
  virtual double Now() const = 0;
  /// Calls `tick` once per frame until it returns false, pacing the frames the host's own way.
  /// Returns when the loop has ended; a browser host returns at once and keeps calling back.
  virtual void Run(const FrameTick& tick) = 0;
  /// Which video driver ended up in use ("x11", "offscreen", ...), for logs.
  virtual std::string driverName() const = 0;
};

/// The safe area for a screen: the whole screen, or with `notch` a phone's notch band at the top
/// and home bar at the bottom (in pixels, origin bottom-left).
inline engine::Rect SafeAreaFor(engine::Vector2 screen, bool notch) {
  if (!notch) return {0, 0, screen.x, screen.y};
  // Proportions of a tall phone with a notch: 44 of 812 points on top, 34 at the bottom.
  const float top = screen.y * (44.0f / 812.0f), bottom = screen.y * (34.0f / 812.0f);
  return {0, bottom, screen.x, screen.y - top - bottom};
}

}  // namespace host

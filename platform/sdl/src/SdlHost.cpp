// SDL2 window, pointer input and OpenGL ES 3.0 context.
#include "sdl/SdlHost.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace sdl {
namespace {

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display, the same as one that is missing.
  return (x && *x) || (w && *w);
}

// Open stores the options and builds the window and context, and the other calls need that to have
// succeeded. Attach then gives the world its screen size and URL opener. Run repeats the caller's
// tick. PollEvents turns SDL events into world input and pause notifications, and reports whether
// to go on. Pointer positions reach the world in drawable pixels with the origin at the bottom
// left.
class SdlHost final : public host::Host {
 public:
  // Releases context, window and SDL in that order, since each depends on the next. The checks let
  // a host that was never opened, or whose Open failed, be destroyed without touching SDL.
  ~SdlHost() override {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
  }

  bool Open(const host::WindowOptions& options) override {
    options_ = options;
    // Without any display server, SDL's offscreen driver still gives an EGL context (CI).
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    // A non-empty SDL_VIDEODRIVER wins over the display check, so the driver the user chose stays
    // in force.
    if (!(forced && *forced) && !HasDisplay()) {
      engine::Log::Info("SdlHost: no display found; using the offscreen video driver");
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (TryOpen()) return true;
    // A display that cannot give a GLES context (or a broken one) gets a second chance offscreen.
    if (options.hidden && std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") != "offscreen") {
      engine::Log::Warning("SdlHost: retrying with the offscreen video driver");
      // The first attempt may have left SDL running, and a driver is picked only when video
      // starts, so SDL must shut down before the new hint can count.
      Close();
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      if (TryOpen()) return true;
    }
    Close();
    return false;
  }

  void Attach(engine::World& world) override {
    // Not owned. Run reads it after each tick, so the world must outlive the loop.
    world_ = &world;
    // Copied so that the callback holds a plain bool and no pointer to this host.
    const bool allow = options_.allowOpenUrl;
    world.application.openUrl = [allow](const std::string& url) {
      if (!allow) {
        engine::Log::Info("SdlHost: would open " + url);
        return;
      }
      if (SDL_OpenURL(url.c_str()) != 0) engine::Log::Warning("SdlHost: cannot open " + url + ": " + SDL_GetError());
    };
    UpdateScreen(world);
  }

  bool PollEvents(engine::World& world) override {
    UpdateScreen(world);
    engine::Input& in = world.input;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          // Only sets the flag, so the rest of the queue is still handled. Nothing clears it, so
          // later calls return false too.
          quit_ = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          // Touch screens also send synthetic mouse events; the finger events are the real ones.
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            in.Press(ToPixels(e.button.x, e.button.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            in.Release(ToPixels(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) in.MoveTo(ToPixels(e.motion.x, e.motion.y));
          break;
        case SDL_FINGERDOWN:
          // The first finger down becomes the pointer and others are ignored until it lifts. If
          // finger 4 lands while finger 3 is active, it stays ignored even after 3 lifts, until it
          // touches again.
          if (activeFinger_ < 0) {
            activeFinger_ = static_cast<long long>(e.tfinger.fingerId);
            in.Press(FingerToPixels(e.tfinger.x, e.tfinger.y));
          }
          break;
        case SDL_FINGERMOTION:
          if (static_cast<long long>(e.tfinger.fingerId) == activeFinger_) in.MoveTo(FingerToPixels(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERUP:
          if (static_cast<long long>(e.tfinger.fingerId) == activeFinger_) {
            activeFinger_ = -1;
            in.Release(FingerToPixels(e.tfinger.x, e.tfinger.y));
          }
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
              // Minimising can raise several of these events in a row; SetPaused reduces them to
              // one notification.
              SetPaused(world, true);
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
              SetPaused(world, false);
              break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              UpdateScreen(world);
              break;
            default:
              break;
          }
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          SetPaused(world, true);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          SetPaused(world, false);
          break;
        default:
          break;
      }
    }
    return !quit_;
  }

  void Present() override { SDL_GL_SwapWindow(window_); }

  engine::Vector2 drawableSize() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  double Now() const override {
    // Seconds from an arbitrary starting point, so only differences between two calls mean
    // anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
  }

  void Run(const host::FrameTick& tick) override {
    for (;;) {
      const double start = Now();
      if (!tick()) return;
      // Vsync (when on) already held the frame in Present; a target frame rate may ask for more.
      const int target = world_ && options_.paced ? world_->time.targetFrameRate : 0;
      // No attached world, pacing turned off or a target of zero or less all end here, with no
      // added delay.
      if (target <= 0) continue;
      const double spent = Now() - start;
      const double budget = 1.0 / target;
      // At a target of 60 the budget is about 16.67 ms. A tick that took 10 ms leaves 6.67, cut to
      // a 6 ms delay. A tick over budget gets none, and the overrun is not carried into the next
      // frame.
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
  }

  std::string driverName() const override {
    // SDL returns null while video is not initialised.
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
  }

 private:
  // On failure this leaves whatever it had built in the members; Open calls Close before retrying
  // or giving up.
  bool TryOpen() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      engine::Log::Error(std::string("SdlHost: SDL_Init failed: ") + SDL_GetError());
      return false;
    }
    initialised_ = true;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Otherwise a mouse click would also arrive as a finger event and press twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // GLES through EGL on X11 too: the same context type as on phones and offscreen.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options_.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (!window_) {
      engine::Log::Error(std::string("SdlHost: cannot create the window: ") + SDL_GetError());
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      engine::Log::Error(std::string("SdlHost: cannot create an OpenGL ES 3.0 context: ") + SDL_GetError());
      return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval applies to the current context, hence after SDL_GL_MakeCurrent. A refusal
    // is logged and the open still succeeds.
    if (options_.vsync && SDL_GL_SetSwapInterval(1) != 0) {
      engine::Log::Info("SdlHost: vsync unavailable; frames are paced by the target frame rate");
    }
    if (!options_.vsync) SDL_GL_SetSwapInterval(0);
    engine::Log::Info("SdlHost: " + std::to_string(options_.width) + "x" + std::to_string(options_.height) +
                      " window on the " + driverName() + " driver");
    return true;
  }

  void Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
    // Cleared so that a second Close or the destructor frees nothing twice. The options stay,
    // because a retry reads them again.
    context_ = nullptr;
    window_ = nullptr;
    initialised_ = false;
  }

  void UpdateScreen(engine::World& world) {
    const engine::Vector2 size = drawableSize();
    // Without a usable size the world keeps its last screen size and safe area.
    if (size.x <= 0 || size.y <= 0) return;
    world.input.screenSize = size;
    world.input.safeArea = host::SafeAreaFor(size, options_.notch);
  }

  // Window points (top-left origin) to drawable pixels (bottom-left origin).
  engine::Vector2 ToPixels(int x, int y) const {
    // With a 400x800 window and an 800x1600 drawable both scales are 2, so point (100, 200)
    // becomes (200, 1600 - 400) = (200, 1200).
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const engine::Vector2 d = drawableSize();
    const float sx = ww > 0 ? d.x / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? d.y / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, d.y - static_cast<float>(y) * sy};
  }

  // SDL gives finger positions as fractions of the window from the top left, so they scale by the
  // drawable size directly: (0.25, 0.25) on 800x1600 gives (200, 1200).
  engine::Vector2 FingerToPixels(float nx, float ny) const {
    const engine::Vector2 d = drawableSize();
    return {nx * d.x, (1.0f - ny) * d.y};
  }

  void SetPaused(engine::World& world, bool paused) {
    // Only changes reach the world. As the host starts unpaused, the focus and shown events of a
    // new window send nothing.
    if (paused == paused_) return;
    paused_ = paused;
    world.SendApplicationPause(paused);
  }

  host::WindowOptions options_;
  engine::World* world_ = nullptr;  // the attached world: its target frame rate paces Run
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool initialised_ = false;
  bool quit_ = false;
  bool paused_ = false;
  // Id of the finger acting as the pointer, or -1 for none; 0 is a valid id.
  long long activeFinger_ = -1;
};

}  // namespace

std::unique_ptr<host::Host> CreateHost() { return std::make_unique<SdlHost>(); }

}  // namespace sdl

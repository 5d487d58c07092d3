// The page's canvas, its WebGL2 context and the browser's input, resize and visibility events.
#include "web/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace web {
namespace {

constexpr const char* kCanvas = "#canvas";

// The safe-area insets (env(safe-area-inset-*)) in CSS pixels: top, right, bottom, left. The
// page keeps an invisible probe element padded by them, so computed style gives numbers.
EM_JS(void, crowdrun_safe_insets, (float* out), {
  var probe = document.getElementById("safe-area-probe");
  var s = probe ? getComputedStyle(probe) : null;
  var read = function(v) { var n = parseFloat(v); return isFinite(n) ? n : 0; };
  HEAPF32[(out >> 2) + 0] = s ? read(s.paddingTop) : 0;
  HEAPF32[(out >> 2) + 1] = s ? read(s.paddingRight) : 0;
  HEAPF32[(out >> 2) + 2] = s ? read(s.paddingBottom) : 0;
  HEAPF32[(out >> 2) + 3] = s ? read(s.paddingLeft) : 0;
});

EM_JS(int, crowdrun_online, (), { return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0; });

// A new tab, without giving the opened page a handle back to ours.
EM_JS(int, crowdrun_open_tab, (const char* url), {
  try {
    var w = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
});

class WebHost final : public host::Host {
 public:
  ~WebHost() override {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
  }

  bool Open(const host::WindowOptions& options) override {
    options_ = options;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;
    context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context_ <= 0) {
      engine::Log::Error("WebHost: this browser gives no WebGL2 context (code " + std::to_string(context_) + ")");
      return false;
    }
    emscripten_webgl_make_context_current(context_);
    FitCanvas();

    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &WebHost::OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &WebHost::OnMouse);
    // Move and release on the whole document: a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &WebHost::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &WebHost::OnMouse);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebHost::OnResize);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebHost::OnVisibility);
    engine::Log::Info("WebHost: " + std::to_string(width_) + "x" + std::to_string(height_) + " canvas at " +
                      std::to_string(dpr_) + " pixels per CSS pixel, WebGL2");
    return true;
  }

  void Attach(engine::World& world) override {
    world_ = &world;
    const bool allow = options_.allowOpenUrl;
    world.application.openUrl = [allow](const std::string& url) {
      if (!allow) {
        engine::Log::Info("WebHost: would open " + url);
        return;
      }
      if (!crowdrun_open_tab(url.c_str())) engine::Log::Warning("WebHost: cannot open " + url);
    };
    UpdateScreen();
    UpdateReachability();
  }

  bool PollEvents(engine::World& world) override {
    world_ = &world;
    if (resized_) {
      resized_ = false;
      FitCanvas();
    }
    UpdateScreen();
    UpdateReachability();
    return true;  // a page is closed by the browser, never by the game
  }

  void Present() override {}  // the browser shows the frame when the animation-frame callback returns

  engine::Vector2 drawableSize() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }

  double Now() const override { return emscripten_get_now() / 1000.0; }

  // The browser paces frames: its animation frame, at the display's rate, paused while hidden.
  // Returns at once; the page keeps calling back after main has returned.
  void Run(const host::FrameTick& tick) override {
    tick_ = tick;
    emscripten_set_main_loop_arg(&WebHost::RunFrame, this, 0, EM_FALSE);
  }

  std::string driverName() const override { return "webgl2"; }

 private:
  // Sizes the canvas's pixels to its CSS box at the device pixel ratio.
  void FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    dpr_ = std::max(1.0, emscripten_get_device_pixel_ratio());
    cssWidth_ = std::max(1.0, cssW);
    cssHeight_ = std::max(1.0, cssH);
    width_ = std::max(1, static_cast<int>(std::lround(cssWidth_ * dpr_)));
    height_ = std::max(1, static_cast<int>(std::lround(cssHeight_ * dpr_)));
    emscripten_set_canvas_element_size(kCanvas, width_, height_);
  }

  void UpdateScreen() {
    if (!world_) return;
    const engine::Vector2 size = drawableSize();
    world_->input.screenSize = size;
    float insets[4] = {};
    crowdrun_safe_insets(insets);
    const float scale = static_cast<float>(dpr_);
    const float top = insets[0] * scale, right = insets[1] * scale, bottom = insets[2] * scale, left = insets[3] * scale;
    engine::Rect area{left, bottom, size.x - left - right, size.y - top - bottom};
    if (options_.notch) {
      // A desktop browser (or a test) can ask for a phone's notch and home bar within the real insets.
      const engine::Rect n = host::SafeAreaFor(size, true);
      const float x0 = std::max(area.x, n.x), y0 = std::max(area.y, n.y);
      const float x1 = std::min(area.x + area.width, n.x + n.width), y1 = std::min(area.y + area.height, n.y + n.height);
      area = {x0, y0, x1 - x0, y1 - y0};
    }
    if (area.width <= 0 || area.height <= 0) area = {0, 0, size.x, size.y};
    world_->input.safeArea = area;
  }

  void UpdateReachability() {
    if (!world_) return;
    world_->application.internetReachability = crowdrun_online()
                                                    ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                    : engine::NetworkReachability::NotReachable;
  }

  // CSS pixels relative to the canvas (top-left origin) to drawable pixels (bottom-left origin).
  engine::Vector2 ToPixels(double x, double y) const {
    const double sx = width_ / cssWidth_, sy = height_ / cssHeight_;
    return {static_cast<float>(x * sx), static_cast<float>(height_ - y * sy)};
  }

  // One finger steers: the first that touches; the others are ignored until it lifts.
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* self = static_cast<WebHost*>(data);
    if (!self->world_) return EM_TRUE;
    engine::Input& in = self->world_->input;
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const engine::Vector2 at = self->ToPixels(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (self->finger_ < 0) {
          self->finger_ = static_cast<long>(t.identifier);
          in.Press(at);
        }
      } else if (static_cast<long>(t.identifier) == self->finger_) {
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
          in.MoveTo(at);
        } else {
          self->finger_ = -1;
          in.Release(at);
        }
      }
    }
    return EM_TRUE;  // no scrolling, zooming or synthetic mouse events
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* self = static_cast<WebHost*>(data);
    if (!self->world_ || e->button != 0 || self->finger_ >= 0) return EM_FALSE;
    engine::Input& in = self->world_->input;
    const engine::Vector2 at = self->ToPixels(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      self->mouseDown_ = true;
      in.Press(at);
      return EM_TRUE;
    }
    if (!self->mouseDown_) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      in.MoveTo(at);
    } else {
      self->mouseDown_ = false;
      in.Release(at);
    }
    return EM_TRUE;
  }

  static void RunFrame(void* data) {
    auto* self = static_cast<WebHost*>(data);
    if (self->tick_ && !self->tick_()) {
      emscripten_cancel_main_loop();
      self->tick_ = nullptr;
    }
  }

  static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* data) {
    static_cast<WebHost*>(data)->resized_ = true;
    return EM_FALSE;
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    auto* self = static_cast<WebHost*>(data);
    const bool paused = e->hidden != 0;
    if (self->world_ && paused != self->paused_) {
      self->paused_ = paused;
      self->world_->SendApplicationPause(paused);
    }
    return EM_FALSE;
  }

  host::WindowOptions options_;
  host::FrameTick tick_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  engine::World* world_ = nullptr;
  int width_ = 1, height_ = 1;
  double cssWidth_ = 1, cssHeight_ = 1, dpr_ = 1;
  bool resized_ = false;
  bool paused_ = false;
  bool mouseDown_ = false;
  long finger_ = -1;
};

}  // namespace

std::unique_ptr<host::Host> CreateHost() { return std::make_unique<WebHost>(); }

}  // namespace web

// crowdrun: opens the window and runs the start scene (the demo until the game scenes exist).
//
//   crowdrun [--assets DIR] [--size WxH] [--seed N] [--notch] [--units N] [--stats]
//            [--screenshot FILE.png --frames N]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/DemoScene.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "gl/GlRenderer.h"
#include "gl/Image.h"
#include "save/SaveDir.h"
#include "save/SqliteSaveStore.h"
#include "sdl/SdlHost.h"

#ifndef CROWDRUN_DEFAULT_ASSETS
#define CROWDRUN_DEFAULT_ASSETS "assets"
#endif

namespace {

struct Options {
  std::string assets = CROWDRUN_DEFAULT_ASSETS;
  std::string screenshot;
  int frames = 120;
  int width = 540, height = 960;
  bool stats = false;
  bool notch = false;
  unsigned long long seed = 1;
  int units = 300;
  bool help = false;
};

void Usage() {
  std::fprintf(stderr,
               "usage: crowdrun [--assets DIR] [--size WxH] [--seed N] [--notch] [--units N] [--stats] [--save-dir DIR]\n"
               "                [--screenshot FILE.png --frames N]\n");
}

bool ParseInt(const char* text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (!end || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    long long n = 0;
    if (a == "--assets") {
      const char* v = value();
      if (!v) return false;
      o.assets = v;
    } else if (a == "--screenshot") {
      const char* v = value();
      if (!v) return false;
      o.screenshot = v;
    } else if (a == "--frames") {
      const char* v = value();
      if (!v || !ParseInt(v, 1, 1000000, n)) return false;
      o.frames = static_cast<int>(n);
    } else if (a == "--size") {
      const char* v = value();
      int w = 0, h = 0;
      if (!v || std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) return false;
      o.width = w;
      o.height = h;
    } else if (a == "--seed") {
      const char* v = value();
      if (!v || !ParseInt(v, 0, (1LL << 62), n)) return false;
      o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--units") {
      const char* v = value();
      if (!v || !ParseInt(v, 0, 100000, n)) return false;
      o.units = static_cast<int>(n);
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--notch") {
      o.notch = true;
    } else if (a == "--save-dir" || a.rfind("--save-dir=", 0) == 0) {
      // Read by ResolveSaveDir; only checked for a value here.
      if (a == "--save-dir" && !value()) return false;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      std::fprintf(stderr, "crowdrun: unknown argument '%s'\n", a.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    Usage();
    return 2;
  }
  if (options.help) {
    Usage();
    return 0;
  }
  const bool screenshot = !options.screenshot.empty();

  auto host = sdl::CreateHost();
  host::WindowOptions window;
  window.width = options.width;
  window.height = options.height;
  window.notch = options.notch;
  window.hidden = screenshot;
  window.vsync = !screenshot;
  window.allowOpenUrl = !screenshot;
  if (!host->Open(window)) {
    engine::Log::Error("crowdrun: no window with an OpenGL ES 3.0 context could be opened");
    return 1;
  }

  // The player's progress: one durable save file in the data folder, errors into the game's log.
  platform::SqliteSaveStore saveStore(platform::ResolveSaveDir(argc, argv),
                                      [](std::string_view line) { engine::Log::Error(line); });
  engine::World world;
  world.saveStore = &saveStore;
  world.resources.SetRoot(options.assets);
  engine::Random::InitState(options.seed);
  host->Attach(world);

  gl::GlRenderer renderer;
  if (!renderer.Init(options.assets)) {
    engine::Log::Error("crowdrun: the renderer cannot run on this GL context");
    return 1;
  }
  world.SetRenderer(&renderer);

  demo::DemoOptions demoOptions;
  demoOptions.units = options.units;
  demo::RegisterDemoScene(world, demoOptions);
  renderer.SetViewport(host->drawableSize());
  world.LoadSceneImmediately("Demo");

  if (screenshot) world.time.fixedStep = 1.0f / 60.0f;

  double last = host->Now();
  double statsStart = last, frameMsSum = 0, buildMsSum = 0;
  int statsFrames = 0;
  for (int frame = 1;; ++frame) {
    if (!host->PollEvents(world)) break;
    renderer.SetViewport(host->drawableSize());
    const double now = host->Now();
    const double frameStart = now;
    world.Frame(static_cast<float>(now - last));
    last = now;
    const double frameMs = (host->Now() - frameStart) * 1000.0;

    if (screenshot && frame >= options.frames) {
      gl::Image image;
      if (!renderer.CaptureFrame(image) || !gl::WritePng(options.screenshot, image)) return 1;
      const gl::RenderStats& s = renderer.stats();
      engine::Log::Info("crowdrun: wrote " + options.screenshot + " (" + std::to_string(image.width) + "x" +
                        std::to_string(image.height) + ", " + std::to_string(s.drawCalls) + " draw calls, " +
                        std::to_string(s.instances) + " instances)");
      return 0;
    }
    host->Present();

    if (options.stats) {
      frameMsSum += frameMs;
      buildMsSum += renderer.stats().cpuMs();
      ++statsFrames;
      if (now - statsStart >= 1.0) {
        const gl::RenderStats& s = renderer.stats();
        std::printf("stats: %d fps, %d draw calls, %zu instances, render CPU %.2f ms (build %.2f + submit %.2f), frame CPU %.2f ms\n",
                    statsFrames, s.drawCalls, s.instances, buildMsSum / statsFrames, s.buildMs, s.submitMs,
                    frameMsSum / statsFrames);
        std::fflush(stdout);
        statsStart = now;
        statsFrames = 0;
        frameMsSum = buildMsSum = 0;
      }
    }

    // Pace to the target frame rate when one is set (vsync does the rest).
    if (!screenshot && world.time.targetFrameRate > 0) {
      const double budget = 1.0 / world.time.targetFrameRate;
      const double spent = host->Now() - now;
      if (spent < budget) host->Sleep(budget - spent);
    }
  }
  return 0;
}

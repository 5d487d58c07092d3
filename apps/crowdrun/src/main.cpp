// crowdrun: reads the command line, then hands the game to the SDL host, whose loop ticks it.
//
//   crowdrun [--assets DIR] [--size WxH] [--seed N] [--notch] [--stats] [--save-dir DIR]
//            [--scene Home|Game|Demo] [--demo] [--units N] [--stage N] [--autoplay greedy|random]
//            [--screenshot FILE.png --frames N] [--tap X,Y@FRAME]... [service stand-in flags]
//
// The game starts at its loading screen, which brings up the home screen; --scene puts the player
// straight into another scene (--demo is --scene Demo; --units sizes the demo's crowd).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "App.h"
#include "save/SaveDir.h"
#include "sdl/SdlHost.h"

#ifndef CROWDRUN_DEFAULT_ASSETS
#define CROWDRUN_DEFAULT_ASSETS "assets"
#endif

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: crowdrun [--assets DIR] [--size WxH] [--seed N] [--notch] [--stats] [--save-dir DIR]\n"
               "                [--scene Home|Game|Demo] [--demo] [--units N] [--stage N] [--autoplay greedy|random]\n"
               "                [--screenshot FILE.png --frames N] [--tap X,Y@FRAME]... [service stand-in flags]\n"
               "  --scene S     start in S instead of the loading screen (Demo: the demo road, --units runners)\n"
               "  --demo        the same as --scene Demo\n"
               "  --units N     the crowd's team size for this session (in the demo: the demo crowd)\n"
               "  --stage N     play stage N in this session instead of the saved one\n"
               "  --autoplay B  a bot plays (screenshots, a look at the game)\n"
               "  --tap X,Y@F   tap the window point X,Y (from the top-left) at frame F, for screenshots\n"
               "%s",
               platform::ServiceFlagsUsage());
}

// "X,Y@FRAME" (FRAME defaults to 1).
bool ParseTap(const char* text, crowdrun::AppOptions::Tap& tap) {
  float x = 0, y = 0;
  int frame = 1, used = 0;
  const std::string s = text;
  if (std::sscanf(s.c_str(), "%f,%f%n", &x, &y, &used) != 2) return false;
  if (static_cast<size_t>(used) < s.size()) {
    if (s[static_cast<size_t>(used)] != '@') return false;
    char* end = nullptr;
    const long f = std::strtol(s.c_str() + used + 1, &end, 10);
    if (!end || *end != '\0' || f < 1 || f > 1000000) return false;
    frame = static_cast<int>(f);
  }
  if (!(x >= 0 && y >= 0 && x < 100000 && y < 100000)) return false;
  tap = {x, y, frame};
  return true;
}

bool ParseInt(const char* text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (!end || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool Parse(int argc, char** argv, crowdrun::AppOptions& o, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    long long n = 0;
    std::string serviceError;
    if (platform::ParseServiceFlag(argc, argv, i, o.services, serviceError)) continue;
    if (!serviceError.empty()) {
      std::fprintf(stderr, "crowdrun: %s\n", serviceError.c_str());
      return false;
    }
    if (a == "--scene") {
      const char* v = value();
      if (!v || !crowdrun::IsStartScene(v) || std::string(v).empty()) {
        std::fprintf(stderr, "crowdrun: --scene takes Home, Game or Demo\n");
        return false;
      }
      o.scene = v;
    } else if (a == "--tap") {
      const char* v = value();
      crowdrun::AppOptions::Tap tap;
      if (!v || !ParseTap(v, tap)) {
        std::fprintf(stderr, "crowdrun: --tap takes X,Y or X,Y@FRAME\n");
        return false;
      }
      o.taps.push_back(tap);
    } else if (a == "--assets") {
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
    } else if (a == "--stage") {
      const char* v = value();
      if (!v || !ParseInt(v, 1, 1000000, n)) return false;
      o.stage = static_cast<int>(n);
    } else if (a == "--autoplay") {
      const char* v = value();
      if (!v || !crowdrun::AutoPlay::IsKnownBot(v)) return false;
      o.autoplay = v;
    } else if (a == "--demo") {
      o.scene = "Demo";
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--notch") {
      o.notch = true;
    } else if (a == "--save-dir" || a.rfind("--save-dir=", 0) == 0) {
      // Read by ResolveSaveDir; only checked for a value here.
      if (a == "--save-dir" && !value()) return false;
    } else if (a == "--help" || a == "-h") {
      help = true;
    } else {
      std::fprintf(stderr, "crowdrun: unknown argument '%s'\n", a.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  crowdrun::AppOptions options;
  options.assets = CROWDRUN_DEFAULT_ASSETS;
  bool help = false;
  if (!Parse(argc, argv, options, help)) {
    Usage();
    return 2;
  }
  if (help) {
    Usage();
    return 0;
  }
  options.saveDir = platform::ResolveSaveDir(argc, argv);

  auto host = sdl::CreateHost();
  crowdrun::App app(*host, options);
  if (!app.Start()) return app.exitCode();
  host->Run([&app] { return app.Tick(); });
  return app.exitCode();
}

// crowdrun: reads the command line (AppArgs.h), then hands the game to the SDL host, whose loop
// ticks it. The game starts at its loading screen, which brings up the home screen; --scene puts
// the player straight into another scene.
//
// Exit 0 after a normal run, 2 with one line on stderr for a bad argument (nothing is opened or
// written then), 1 when the game cannot run here or its own files cannot be read (the window
// shows why when it can).
#include <cstdio>
#include <string>

#include "App.h"
#include "AppArgs.h"
#include "save/SaveDir.h"
#include "sdl/SdlHost.h"

#ifndef CROWDRUN_DEFAULT_ASSETS
#define CROWDRUN_DEFAULT_ASSETS "assets"
#endif

int main(int argc, char** argv) {
  crowdrun::AppOptions options;
  options.assets = CROWDRUN_DEFAULT_ASSETS;
  std::string error;
  switch (crowdrun::ParseAppArgs({argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0)}, options, error)) {
    case crowdrun::ArgsOutcome::Error:
      std::fprintf(stderr, "crowdrun: %s\n", error.c_str());
      return 2;
    case crowdrun::ArgsOutcome::Help:
      std::fputs(crowdrun::AppUsage().c_str(), stdout);
      return 0;
    case crowdrun::ArgsOutcome::Run:
      break;
  }
  options.saveDir = platform::ResolveSaveDir(argc, argv);

  auto host = sdl::CreateHost();
  crowdrun::App app(*host, options);
  if (!app.Start()) return app.exitCode();
  host->Run([&app] { return app.Tick(); });
  return app.exitCode();
}

#pragma once
// What the game is asked to do at start: the command line's flags (AppArgs.h) or a platform's own
// settings (the browser page), handed to the App.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SaveStore.h"
#if CROWDRUN_APP_SERVICES
#include "services/LocalServices.h"
#endif

namespace crowdrun {

struct AppOptions {
  std::string assets = "assets";   ///< asset folder (build-time art, fonts, level data)
  std::filesystem::path saveDir;   ///< where progress is saved
  std::string screenshot;          ///< PNG written after `frames` frames, then the run ends; empty: play
  int frames = 120;
  int width = 540, height = 960;   ///< window size in screen points
  bool stats = false;              ///< a line of draw calls, instances and CPU times every second
  bool notch = false;              ///< a phone's notch and home bar as the safe area
  unsigned long long seed = 1;
  /// The scene to start in: empty for the game's own start (the loading screen, then home), or
  /// "Home", "Game" (entered directly, after the first scene's services) or "Demo".
  std::string scene;
  /// Scripted taps in window points from the top-left corner, each down at `frame` and up in the
  /// next (screenshot runs of screens behind a tap).
  struct Tap {
    float x = 0, y = 0;
    int frame = 1;
  };
  std::vector<Tap> taps;
#if CROWDRUN_APP_SERVICES
  platform::ServiceSettings services;  ///< the ad, consent, review and reachability stand-ins
#endif
  /// A store the platform made (the browser's); it must outlive the App. Null: the App opens the
  /// durable store in `saveDir`.
  engine::SaveStore* saveStore = nullptr;
  /// The crowd's team size for this session (the save's own stays as it is); in the demo, its
  /// crowd's size. None: the save's team size, or 300 runners in the demo.
  std::optional<int> units;
  std::optional<int> stage;        ///< the stage to play in this session; none: the saved stage
  std::string autoplay;            ///< "greedy" or "random": a bot plays; empty: the player does
};

/// The scenes the game can be started in: "" (its own start), "Loading", "Home", "Game", "Demo".
inline bool IsStartScene(std::string_view name) {
  return name.empty() || name == "Loading" || name == "Home" || name == "Game" || name == "Demo";
}

}  // namespace crowdrun

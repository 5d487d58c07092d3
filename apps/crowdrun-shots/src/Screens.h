#pragma once
// The screens crowdrun-shots can show: for each, the save it starts from and what a player would
// have tapped to get there. The run's screens start at the game scene's start screen, the home
// screen's at the home screen.

#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "save/MemorySaveStore.h"

namespace shots {

struct Screen {
  std::string_view name;
  std::string_view about;
  /// Writes the save the game starts from.
  void (*prepare)(platform::MemorySaveStore& store);
  /// Gets from the loaded start screen to the screen; the frames after it let animations settle.
  void (*drive)(engine::World& world);
  int settleFrames;
  /// Starts on the home screen instead of a run's start screen.
  bool home = false;
};

const std::vector<Screen>& Screens();
const Screen* FindScreen(std::string_view name);

}  // namespace shots

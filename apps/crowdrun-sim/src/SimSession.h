#pragma once
// The simulator's game: the real scenes from content/ on a headless world with a fixed step, a
// save folder of its own, the service stand-ins (set by the service flags), and a bot at the
// controls. Plays runs of one stage and records each.

#include <cstdint>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Fingers.h"
#include "SimArgs.h"
#include "SimRun.h"
#include "engine/World.h"
#include "headless/HeadlessHost.h"

namespace platform {
class LocalServices;
class SqliteSaveStore;
}  // namespace platform

namespace sim {

class SteeringBot;

class SimSession {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  /// `levelsText` replaces the shipped level database when set.
  SimSession(const SimOptions& options, std::filesystem::path saveDir, std::optional<std::string> levelsText);
  ~SimSession();

  /// Boots the game (first run) or restarts it (later runs), plays one run and records it.
  RunRecord PlayRun();

 private:
  void Boot();
  void Restart();
  /// Writes the stage (and team size) the next run plays into the save, through the cache.
  void PrepareSave();
  bool WaitForStage();
  void AttachBot();
  void TapToStart();

  SimOptions options_;
  std::filesystem::path saveDir_;
  std::optional<std::string> levelsText_;
  std::unique_ptr<platform::SqliteSaveStore> store_;
  headless::HeadlessHost host_;  // a 1080×1920 screen, frames on demand
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<platform::LocalServices> services_;  // the ad, consent, review and reachability stand-ins
  Fingers fingers_;
  engine::Ref<SteeringBot> bot_;  // lives in the current game scene
  int runsPlayed_ = 0;
  int32_t stage_ = 0;  // the stage every run plays (the first run's)
  std::vector<double> frameMs_;
  int endLinesSeen_ = 0;  // end-of-run panel requests seen in the log so far
};

}  // namespace sim

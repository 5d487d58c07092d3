#pragma once
// crowdrun-sim --campaign K: K runs in a row from the save's own state, as a player plays them.
// Nothing decides the stage but the game: the bot taps the start control, the panels' continue,
// claim and decline buttons, and the upgrade rows by the rule in CampaignRules.h; the scene reloads
// itself through the panels. The ad manager runs on the house-ad network stand-in (ads close
// themselves once watched); rewarded ads are watched only with --watch-ads. The service flags
// set the stand-ins (SimServiceDefaults in SimArgs.h).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Fingers.h"
#include "SimArgs.h"
#include "SimRun.h"
#include "engine/World.h"

namespace platform {
class HouseAdNetwork;
class LocalServices;
class SqliteSaveStore;
}  // namespace platform

namespace engine::ui {
class Button;
}

namespace sim {

class SaveLedger;
class SteeringBot;

/// One run of a campaign, from the start screen to the scene the panels reload.
struct CampaignRun {
  int run = 0;                     ///< from 1
  int stageBefore = 0;
  int stageAfter = 0;              ///< the stage the next run plays
  RunResult result = RunResult::Timeout;
  int coinsBefore = 0;             ///< the coin total on the start screen
  int coinsSpent = 0;              ///< on upgrades before the run
  int coinsBanked = 0;             ///< the run's coins added to the total (0 for a failed run)
  int coinsAfter = 0;
  std::vector<std::string> upgrades;  ///< bought before the run, in order: "team_size", "income", "+ad" when by ad
  int teamSize = 0;                ///< after the purchases
  int incomeLevel = 0;             ///< as the row shows it (income count + 1)
  int unitsAtFinish = 0;
  int walls = 0;
  int cardGrades = 0;
  float characterProgress = 0;     ///< the saved bar towards the next runner after the run, 0..1
  std::string characterSettled;    ///< the runner a full bar settled in this run ("" for none)
  bool characterClaimed = false;   ///< ... and whether it was claimed (unlocked) rather than declined
  int adsWatched = 0;              ///< rewarded ads watched to their end in this run
  int adRewards = 0;               ///< ... and of those, the ones whose reward the game paid
  int roadCoins = 0;               ///< coins laid on the run's road: no run banks more
  // The process as the start screen of this run found it, for a soak: memory and the pools after
  // the previous run's road went back.
  long rssKb = 0;                  ///< resident memory
  long liveObjects = 0;            ///< engine objects alive (game objects and components)
  int unitPoolIdle = 0, unitPoolActive = 0, unitPoolCreated = 0;
  int trackPoolIdle = 0, trackPoolActive = 0, trackPoolCreated = 0;
  long allocsPerFrameMax = 0;      ///< the most heap allocations one frame of the road made
  /// The same from the frame that crosses the finish line or stops the run on: the finish, the
  /// card's chain or the failure, and the panels, once a run.
  long allocsEndOfRunMax = 0;
};

/// Where the campaign left the save.
struct CampaignTotals {
  int finalStage = 0;
  int coins = 0;
  int teamSizeLevel = 0;
  int incomeLevel = 0;
  int charactersUnlocked = 0;
  int adsWatched = 0;
  int adRewards = 0;
};

class CampaignSession {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  CampaignSession(const SimOptions& options, std::filesystem::path saveDir, std::optional<std::string> levelsText);
  ~CampaignSession();

  /// Plays the next run; the first call starts the game on the save.
  CampaignRun PlayRun();
  CampaignTotals Totals();

 private:
  void Boot();
  bool WaitForStage();
  bool Until(const std::function<bool()>& done, float seconds);
  /// A finger down and up on `button` where it is drawn; waits out an ad on screen first. False
  /// when the button is not there to be tapped.
  bool Tap(engine::ui::Button* button);
  /// Taps a rewarded-ad button and waits for the ad to close; false when no ad could be shown.
  bool WatchAdFor(engine::ui::Button* button, CampaignRun& run);
  void StartScreen(CampaignRun& run);
  void BuyUpgrades(CampaignRun& run);
  void PlayTheRoad(CampaignRun& run);
  void EndScreens(CampaignRun& run);
  void AttachBot();
  void Measure(CampaignRun& run);

  SimOptions options_;
  std::filesystem::path saveDir_;
  std::optional<std::string> levelsText_;
  std::unique_ptr<platform::SqliteSaveStore> store_;
  std::unique_ptr<SaveLedger> ledger_;  // --ledger: in front of the store
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<platform::LocalServices> services_;  // destroyed before the world
  platform::HouseAdNetwork* ads_ = nullptr;            // services_->ads
  Fingers fingers_;
  SteeringBot* bot_ = nullptr;
  int runsPlayed_ = 0;
  int adsWatched_ = 0;
  int adRewards_ = 0;
};

}  // namespace sim

#pragma once
// Command line of crowdrun-sim.
//
//   crowdrun-sim [--stage N] [--runs K] [--seed S] [--bot none|greedy|random] [--levels FILE]
//                [--random-track] [--save-dir DIR] [--units N] [--max-seconds T] [--json]
//                [--campaign K [--watch-ads] [--ledger FILE] [--rss]] [service stand-in flags]
//
// The service stand-ins' flags are the game's own (platform::ParseServiceFlag, listed by --help).
//
// Every flag is one row of a table (SimFlags()), so a new flag is one more row: a name, whether
// it takes a value, and the function that stores it in SimOptions.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/LocalServices.h"

namespace sim {

enum class BotKind { None, Random, Greedy };

/// A shown ad closes itself after this many frames (5.5 s at 60 frames a second: a rewarded
/// ad's 5-second countdown and a moment for the close button), as a player who watches to the end.
constexpr int kAdCloseFrames = 330;
/// The ad network's seed when --ad-seed is not given: the run's --seed.
constexpr uint64_t kAdSeedFromRun = UINT64_MAX;

/// The service stand-ins as the simulator starts them, never waiting on a person: shown ads close
/// themselves, the consent form and the review card answer themselves, and the internet is up
/// whatever the machine says. The service flags (--ad-fill, --offline, ...) change them.
platform::ServiceSettings SimServiceDefaults();

/// What the command line asked for; unset optionals mean "the game's own default".
struct SimOptions {
  std::optional<int32_t> stage;       ///< saved stage before the first run; none: what the save holds
  int runs = 1;                       ///< runs of that stage
  uint64_t seed = 1;                  ///< the game's random generator and the random bot
  BotKind bot = BotKind::None;
  std::string levels;                 ///< another level database file; empty: the shipped one
  bool randomTrack = false;           ///< the random placement fills the road instead of the level
  std::string saveDir;                ///< empty: a fresh temporary folder, removed at the end
  std::optional<int32_t> units;       ///< the crowd's team size for every run
  float maxSeconds = 300.0f;          ///< game seconds after the start before a run is a "timeout"
  bool json = false;                  ///< one JSON object on stdout instead of the table
  bool help = false;
  std::string assets;                 ///< asset folder; empty: the build's
  int campaign = 0;                   ///< > 0: that many runs in a row, the game deciding the stage
  bool watchAds = false;              ///< the campaign's bot watches rewarded ads (CampaignRules.h)
  bool rss = false;                   ///< the campaign report holds each run's resident memory (not reproducible)
  std::string ledger;                 ///< the campaign's save writes, appended here before each (SaveLedger.h)
  platform::ServiceSettings services = SimServiceDefaults();  ///< the stand-ins of single runs and campaigns
};

/// One flag of the table. `store` gets the value ("" for a flag without one) and returns an
/// error text, or "" when the value was taken.
struct SimFlag {
  std::string_view name;
  bool takesValue;
  std::string_view valueHint;  ///< shown in the usage ("N", "FILE", ...)
  std::function<std::string(std::string_view value, SimOptions& options)> store;
};

/// The flags crowdrun-sim understands, in usage order. Add a row here for a new flag.
const std::vector<SimFlag>& SimFlags();

/// The stand-ins' settings a session builds them with (the ad seed resolved).
platform::ServiceSettings ResolvedServices(const SimOptions& options);

/// Parses argv[1..] into `options`. False with a one-line `error` for a bad argument.
bool ParseSimArgs(std::span<const char* const> args, SimOptions& options, std::string& error);

/// The usage text built from the flag table.
std::string UsageText();

const char* BotName(BotKind bot);

}  // namespace sim

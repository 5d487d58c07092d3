#pragma once
// Command line of crowdrun-sim.
//
//   crowdrun-sim [--stage N] [--runs K] [--seed S] [--bot none|greedy|random] [--levels FILE]
//                [--random-track] [--save-dir DIR] [--units N] [--max-seconds T] [--json]
//                [--campaign K [--watch-ads] [--ledger FILE] [--rss]]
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

namespace sim {

enum class BotKind { None, Random, Greedy };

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

/// Parses argv[1..] into `options`. False with a one-line `error` for a bad argument.
bool ParseSimArgs(std::span<const char* const> args, SimOptions& options, std::string& error);

/// The usage text built from the flag table.
std::string UsageText();

const char* BotName(BotKind bot);

}  // namespace sim

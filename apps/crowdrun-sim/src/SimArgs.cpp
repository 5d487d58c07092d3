/*
 * Turns the simulator's command line into a SimOptions and builds the usage text from the same
 * flag table. ParseSimArgs hands that table to cli::Walk with two callbacks: one runs a row's
 * store function, the other passes an argument on to the platform's service-flag parser. A row
 * reports failure by returning a message, and an empty string means the value was taken.
 * ResolvedServices belongs after parsing, because it fills in the ad seed from whatever run seed
 * the options ended up with.
 */
#include "SimArgs.h"

#include <limits>

#include "cli/FlagTable.h"

namespace sim {

namespace {

using cli::Quoted;

// Generous bounds that keep every later sum in range: a team beyond the pool's ceiling is the
// pool's business (it warns and grows), not a usage error.
constexpr int64_t kMaxStage = 1000000;
// Bounds both --runs and --campaign.
constexpr int64_t kMaxRuns = 100000;
constexpr int64_t kMaxUnits = 100000;

}  // namespace

// The table is built on the first call and then shared by reference, so a store function keeps no
// state of its own and writes only to the SimOptions it is given. Row order is also the order of
// the usage text.
const std::vector<SimFlag>& SimFlags() {
  static const std::vector<SimFlag> flags = {
      {"--stage", true, "N",
       [](std::string_view v, SimOptions& o) {
         // Parsed into a local first, so a refused value such as 0 leaves the optional as it was
         // and the save still decides the stage.
         int32_t stage = 0;
         std::string e = cli::WholeNumber("--stage", v, 1, kMaxStage, stage);
         if (e.empty()) o.stage = stage;
         return e;
       }},
      {"--runs", true, "K", [](std::string_view v, SimOptions& o) { return cli::WholeNumber("--runs", v, 1, kMaxRuns, o.runs); }},
      {"--seed", true, "S",
       [](std::string_view v, SimOptions& o) {
         // Stopping at the int64_t maximum also keeps a run seed from ever equalling
         // kAdSeedFromRun, which is UINT64_MAX.
         return cli::WholeNumber("--seed", v, 0, std::numeric_limits<int64_t>::max(), o.seed);
       }},
      {"--bot", true, "none|greedy|random",
       [](std::string_view v, SimOptions& o) -> std::string {
         // The match is exact and case-sensitive: "Greedy" ends in the error below.
         if (v == "none") o.bot = BotKind::None;
         else if (v == "greedy") o.bot = BotKind::Greedy;
         else if (v == "random") o.bot = BotKind::Random;
         else return "--bot wants none, greedy or random, not " + Quoted(v);
         return {};
       }},
      {"--levels", true, "FILE",
       [](std::string_view v, SimOptions& o) -> std::string {
         // An empty name is refused because an empty `levels` already stands for the shipped file.
         if (v.empty()) return "--levels wants a file name";
         o.levels = std::string(v);
         return {};
       }},
      {"--random-track", false, "",
       [](std::string_view, SimOptions& o) {
         o.randomTrack = true;
         return std::string();
       }},
      {"--save-dir", true, "DIR",
       [](std::string_view v, SimOptions& o) -> std::string {
         // Empty is refused here too: an empty `saveDir` selects the temporary folder that is
         // removed at the end.
         if (v.empty()) return "--save-dir wants a folder";
         o.saveDir = std::string(v);
         return {};
       }},
      {"--units", true, "N",
       [](std::string_view v, SimOptions& o) {
         int32_t units = 0;
         std::string e = cli::WholeNumber("--units", v, 1, kMaxUnits, units);
         if (e.empty()) o.units = units;
         return e;
       }},
      {"--max-seconds", true, "T",
       [](std::string_view v, SimOptions& o) -> std::string {
         const auto t = cli::Number<float>(v);
         // The optional is tested before it is read, so text that is not a number stops here. 0 is
         // refused, while 86400 itself passes.
         if (!t || *t <= 0.0f || *t > 86400.0f)
           return "--max-seconds wants a number of seconds above 0 (at most 86400), not " + Quoted(v);
         o.maxSeconds = *t;
         return {};
       }},
      {"--json", false, "", [](std::string_view, SimOptions& o) { o.json = true; return std::string(); }},
      {"--assets", true, "DIR",
       [](std::string_view v, SimOptions& o) -> std::string {
         if (v.empty()) return "--assets wants a folder";
         o.assets = std::string(v);
         return {};
       }},
      {"--campaign", true, "K",
       [](std::string_view v, SimOptions& o) { return cli::WholeNumber("--campaign", v, 1, kMaxRuns, o.campaign); }},
      {"--ledger", true, "FILE",
       [](std::string_view v, SimOptions& o) -> std::string {
         if (v.empty()) return "--ledger wants a file name";
         o.ledger = std::string(v);
         return {};
       }},
      {"--rss", false, "", [](std::string_view, SimOptions& o) { o.rss = true; return std::string(); }},
      {"--watch-ads", false, "", [](std::string_view, SimOptions& o) { o.watchAds = true; return std::string(); }},
      {"--help", false, "", [](std::string_view, SimOptions& o) { o.help = true; return std::string(); }},
  };
  return flags;
}

// These are the initial value of SimOptions::services, so service flags parsed later overwrite
// single fields and the rest stay as set here.
platform::ServiceSettings SimServiceDefaults() {
  platform::ServiceSettings services;
  services.ads.rewardedCountdownSeconds = 5.0f;
  services.ads.autoCloseFrames = kAdCloseFrames;
  // Only a marker at this point; ResolvedServices swaps it for the run's seed.
  services.ads.seed = kAdSeedFromRun;
  services.consent.autoAnswer = true;
  services.review.autoCloseFrames = kAdCloseFrames;
  services.reachability.mode = platform::ReachabilitySettings::Mode::ForceOnline;
  return services;
}

// Works on a copy, so `options` keeps the marker. With --seed 7 and no ad seed given, the ads get
// seed 7; an ad seed set explicitly is left alone.
platform::ServiceSettings ResolvedServices(const SimOptions& options) {
  platform::ServiceSettings services = options.services;
  if (services.ads.seed == kAdSeedFromRun) services.ads.seed = options.seed;
  return services;
}

// Values are stored straight into `options` as they are parsed and are not rolled back, so after a
// false return it may be partly filled.
bool ParseSimArgs(std::span<const char* const> args, SimOptions& options, std::string& error) {
  const std::vector<SimFlag>& flags = SimFlags();
  // Adapts the service parser, which counts in int, to the walker's size_t index. The index is
  // copied back so that the walk goes on from wherever the parser left it.
  auto other = [&](std::span<const char* const> a, size_t& i, std::string& e) {
    int at = static_cast<int>(i);
    const bool took = platform::ParseServiceFlag(static_cast<int>(a.size()), a.data(), at, options.services, e);
    i = static_cast<size_t>(at);
    e = cli::Printable(e);
    return took;
  };
  auto store = [&](const SimFlag& flag, std::string_view value) { return flag.store(value, options); };
  // "-h" is the short form of the table's --help.
  std::vector<const char*> spelled(args.begin(), args.end());
  // Only the copied pointers are changed, never the caller's array. A null entry is skipped, since
  // a string_view cannot be built from one.
  for (const char*& a : spelled)
    if (a && std::string_view(a) == "-h") a = "--help";
  if (!cli::Walk(std::span<const SimFlag>(flags), spelled, 0, other, store, error)) return false;
  // The simulator has no one to close an ad: a shown ad must close itself.
  if (options.services.ads.autoCloseFrames < 1) {
    error = "--ad-autoclose-frames: the simulator needs a whole number of frames from 1";
    return false;
  }
  return true;
}

// A flag with a value appears as "[--stage N]" and one without as "[--json]". --help is left out
// of the list.
std::string UsageText() {
  std::string text = "usage: crowdrun-sim";
  for (const SimFlag& f : SimFlags()) {
    if (f.name == "--help") continue;
    text += " [";
    text += f.name;
    if (f.takesValue) {
      text += ' ';
      text += f.valueHint;
    }
    text += ']';
  }
  text += " [service stand-in flags]\n";
  text += platform::ServiceFlagsUsage();
  text += "in the simulator ads close themselves after " + std::to_string(kAdCloseFrames) +
          " frames unless --ad-autoclose-frames says otherwise, the consent form and the review card answer\n"
          "themselves, and the internet is up unless --offline is given\n";
  text += "exit: 0 when the runs ran, 2 for a bad argument or an unreadable level file, 1 when the save folder"
          " or the ledger cannot be written\n";
  return text;
}

// Returns the same words that --bot accepts; a value outside the enum reads as "none".
const char* BotName(BotKind bot) {
  switch (bot) {
    case BotKind::Random: return "random";
    case BotKind::Greedy: return "greedy";
    case BotKind::None:
    default: return "none";
  }
}

}  // namespace sim

#include "SimArgs.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace sim {

namespace {

// An argument as an error line quotes it: control characters (a newline would break the one-line
// promise) written as \n, \t or \xNN.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  int64_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(std::string_view text) {
  float value = 0.0f;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A whole number in [lo, hi] into `out`, or the error text for `flag`.
template <class T>
std::string StoreInteger(std::string_view flag, std::string_view text, int64_t lo, int64_t hi, T& out) {
  const auto v = ParseInteger(text);
  if (!v || *v < lo || *v > hi)
    return std::string(flag) + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", not " + Quoted(text);
  out = static_cast<T>(*v);
  return {};
}

// Generous bounds that keep every later sum in range: a team beyond the pool's ceiling is the
// pool's business (it warns and grows), not a usage error.
constexpr int64_t kMaxStage = 1000000;
constexpr int64_t kMaxRuns = 100000;
constexpr int64_t kMaxUnits = 100000;

}  // namespace

const std::vector<SimFlag>& SimFlags() {
  static const std::vector<SimFlag> flags = {
      {"--stage", true, "N",
       [](std::string_view v, SimOptions& o) {
         int32_t stage = 0;
         std::string e = StoreInteger("--stage", v, 1, kMaxStage, stage);
         if (e.empty()) o.stage = stage;
         return e;
       }},
      {"--runs", true, "K", [](std::string_view v, SimOptions& o) { return StoreInteger("--runs", v, 1, kMaxRuns, o.runs); }},
      {"--seed", true, "S",
       [](std::string_view v, SimOptions& o) {
         return StoreInteger("--seed", v, 0, std::numeric_limits<int64_t>::max(), o.seed);
       }},
      {"--bot", true, "none|greedy|random",
       [](std::string_view v, SimOptions& o) -> std::string {
         if (v == "none") o.bot = BotKind::None;
         else if (v == "greedy") o.bot = BotKind::Greedy;
         else if (v == "random") o.bot = BotKind::Random;
         else return "--bot wants none, greedy or random, not " + Quoted(v);
         return {};
       }},
      {"--levels", true, "FILE",
       [](std::string_view v, SimOptions& o) -> std::string {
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
         if (v.empty()) return "--save-dir wants a folder";
         o.saveDir = std::string(v);
         return {};
       }},
      {"--units", true, "N",
       [](std::string_view v, SimOptions& o) {
         int32_t units = 0;
         std::string e = StoreInteger("--units", v, 1, kMaxUnits, units);
         if (e.empty()) o.units = units;
         return e;
       }},
      {"--max-seconds", true, "T",
       [](std::string_view v, SimOptions& o) -> std::string {
         const auto t = ParseFloat(v);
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
       [](std::string_view v, SimOptions& o) { return StoreInteger("--campaign", v, 1, kMaxRuns, o.campaign); }},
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

bool ParseSimArgs(std::span<const char* const> args, SimOptions& options, std::string& error) {
  const std::vector<SimFlag>& flags = SimFlags();
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "-h") arg = "--help";
    // "--flag=value" and "--flag value" both work.
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const SimFlag* flag = nullptr;
    for (const SimFlag& f : flags)
      if (f.name == name) flag = &f;
    if (!flag) {
      error = "unknown argument " + Quoted(arg);
      return false;
    }
    std::string_view value;
    if (flag->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = std::string(flag->name) + " needs a value";
        return false;
      }
    } else if (inlineValue) {
      error = std::string(flag->name) + " takes no value";
      return false;
    }
    if (std::string e = flag->store(value, options); !e.empty()) {
      error = std::move(e);
      return false;
    }
  }
  return true;
}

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
  text += "\nexit: 0 when the runs ran, 2 for a bad argument or an unreadable level file, 1 when the save folder"
          " or the ledger cannot be written\n";
  return text;
}

const char* BotName(BotKind bot) {
  switch (bot) {
    case BotKind::Random: return "random";
    case BotKind::Greedy: return "greedy";
    case BotKind::None:
    default: return "none";
  }
}

}  // namespace sim

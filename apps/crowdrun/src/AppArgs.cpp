/*
 * Turns the command line into an AppOptions. Each row of a flag table carries a function that
 * checks one value and writes it straight into the options, returning an error line or an empty
 * string. ParseAppArgs gives cli::Walk that table, together with a callback for help and the
 * service flags. Because values are stored as they are read, the options may already be partly
 * changed when the outcome is Error.
 */
#include "AppArgs.h"

#include "cli/FlagTable.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace crowdrun {

namespace {

// AutoPlay::BeforeFrame compares only with "random" and makes a GreedyBot for any other name, so a
// name added here needs its own branch there.
constexpr const char* kBots[] = {"greedy", "random"};

using cli::Number;
using cli::Printable;
using cli::Quoted;

// Compares exactly, case included: "Greedy" is refused.
bool OneOf(std::string_view value, std::span<const char* const> names) {
  for (const char* name : names)
    if (value == name) return true;
  return false;
}

// `store` is a plain function pointer, so a row's lambda cannot capture anything; the options
// reach it as an argument.
struct Flag {
  std::string_view name;
  bool takesValue;
  // The error line, or empty once the value is stored.
  std::string (*store)(std::string_view flag, std::string_view value, AppOptions& o);
};

// The usage text is not built from this table, so a new row needs its line in AppUsage as well.
const Flag kFlags[] = {
    {"--assets", true,
     [](std::string_view f, std::string_view v, AppOptions& o) -> std::string {
       if (v.empty()) return std::string(f) + " wants a folder";
       o.assets = std::string(v);
       return {};
     }},
    {"--screenshot", true,
     [](std::string_view f, std::string_view v, AppOptions& o) -> std::string {
       if (v.empty()) return std::string(f) + " wants a file name";
       o.screenshot = std::string(v);
       return {};
     }},
    {"--frames", true, [](std::string_view f, std::string_view v, AppOptions& o) { return cli::WholeNumber(f, v, 1, 1000000, o.frames); }},
    {"--size", true,
     [](std::string_view f, std::string_view v, AppOptions& o) -> std::string {
       // "540x960" splits into 540 and 960. Without an 'x' both halves stay empty and the value is
       // refused. Both are checked before either is stored, so a bad height leaves the width as it
       // was.
       const size_t x = v.find('x');
       const std::optional<int> w = x == std::string_view::npos ? std::nullopt : Number<int>(v.substr(0, x));
       const std::optional<int> h = x == std::string_view::npos ? std::nullopt : Number<int>(v.substr(x + 1));
       if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192)
         return std::string(f) + " wants WxH, each from 64 to 8192, not " + Quoted(v);
       o.width = *w;
       o.height = *h;
       return {};
     }},
    {"--seed", true,
     [](std::string_view f, std::string_view v, AppOptions& o) {
       // The limit is shifted as a 64-bit value, since 1 << 62 would overflow an int.
       return cli::WholeNumber(f, v, 0, int64_t{1} << 62, o.seed);
     }},
    {"--units", true,
     [](std::string_view f, std::string_view v, AppOptions& o) {
       // Parsed into a local so that `units` stays empty after an error. An empty `units` means
       // "not given", which differs from a valid 0.
       int n = 0;
       std::string e = cli::WholeNumber(f, v, 0, 100000, n);
       if (e.empty()) o.units = n;
       return e;
     }},
    {"--stage", true,
     [](std::string_view f, std::string_view v, AppOptions& o) {
       int n = 0;
       std::string e = cli::WholeNumber(f, v, 1, 1000000, n);
       if (e.empty()) o.stage = n;
       return e;
     }},
    {"--autoplay", true,
     [](std::string_view f, std::string_view v, AppOptions& o) -> std::string {
       if (!OneOf(v, kBots)) return std::string(f) + " wants greedy or random, not " + Quoted(v);
       o.autoplay = std::string(v);
       return {};
     }},
    {"--scene", true,
     [](std::string_view f, std::string_view v, AppOptions& o) -> std::string {
       // IsStartScene accepts the empty name as the game's own start, so an empty value has to be
       // refused separately.
       if (v.empty() || !IsStartScene(v)) return std::string(f) + " wants Home, Game or Demo, not " + Quoted(v);
       o.scene = std::string(v);
       return {};
     }},
    {"--tap", true,
     [](std::string_view f, std::string_view v, AppOptions& o) -> std::string {
       // Taps add up over repeated flags, where other flags overwrite their earlier value.
       AppOptions::Tap tap;
       if (!ParseTap(v, tap)) return std::string(f) + " wants X,Y or X,Y@FRAME, not " + Quoted(v);
       o.taps.push_back(tap);
       return {};
     }},
    {"--save-dir", true,
     [](std::string_view f, std::string_view v, AppOptions&) -> std::string {
       // The folder itself is read by ResolveSaveDir, beside the other places it may come from.
       return v.empty() ? std::string(f) + " wants a folder" : std::string();
     }},
    {"--demo", false, [](std::string_view, std::string_view, AppOptions& o) { o.scene = "Demo"; return std::string(); }},
    {"--stats", false, [](std::string_view, std::string_view, AppOptions& o) { o.stats = true; return std::string(); }},
    {"--notch", false, [](std::string_view, std::string_view, AppOptions& o) { o.notch = true; return std::string(); }},
};

}  // namespace

// For "10,20@5" the comma is at 2 and the '@' at 5, so y is the 5 - 2 - 1 = 2 characters after the
// comma. `tap` is written only on success.
bool ParseTap(std::string_view text, AppOptions::Tap& tap) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  const size_t at = text.find('@', comma);
  const std::optional<float> x = Number<float>(text.substr(0, comma));
  // Without an '@', `at` is npos, and as a length that takes the rest of the text.
  const std::optional<float> y = Number<float>(text.substr(comma + 1, at == std::string_view::npos ? at : at - comma - 1));
  // A frame that fails to parse replaces this default with an empty value, so it is refused
  // instead of becoming 1.
  std::optional<int> frame = 1;
  if (at != std::string_view::npos) frame = Number<int>(text.substr(at + 1));
  // The range is written as a negated "inside" test so that NaN, which fails every comparison, is
  // refused too.
  if (!x || !y || !frame || !(*x >= 0 && *y >= 0 && *x < 100000 && *y < 100000) || *frame < 1 || *frame > 1000000)
    return false;
  tap = {*x, *y, *frame};
  return true;
}

ArgsOutcome ParseAppArgs(std::span<const char* const> args, AppOptions& options, std::string& error) {
  // The service stand-ins read their own flags from an argv of their own.
  std::vector<const char*> argv = {"crowdrun"};
  // A null argument becomes "", since a string_view cannot be built from a null pointer.
  for (const char* a : args) argv.push_back(a ? a : "");
  bool help = false;
  auto other = [&](std::span<const char* const> a, size_t& i, std::string& e) {
    const std::string_view arg = a[i];
    // Help is only noted here; an error from Walk still wins over it in the outcome.
    if (arg == "--help" || arg == "-h") return help = true;
    // The service parser takes its index as an int reference, so `i` is copied in and back out to
    // keep any move past a flag's value.
    int at = static_cast<int>(i);
    const bool took = platform::ParseServiceFlag(static_cast<int>(a.size()), a.data(), at, options.services, e);
    i = static_cast<size_t>(at);
    e = Printable(e);
    return took;
  };
  auto store = [&](const Flag& flag, std::string_view value) { return flag.store(flag.name, value, options); };
  if (!cli::Walk(std::span<const Flag>(kFlags), argv, 1, other, store, error, " (see --help)")) return ArgsOutcome::Error;
  return help ? ArgsOutcome::Help : ArgsOutcome::Run;
}

std::string AppUsage() {
  return std::string(
             "usage: crowdrun [--assets DIR] [--size WxH] [--seed N] [--notch] [--stats] [--save-dir DIR]\n"
             "                [--scene Home|Game|Demo] [--demo] [--units N] [--stage N] [--autoplay greedy|random]\n"
             "                [--screenshot FILE.png --frames N] [--tap X,Y@FRAME]... [service stand-in flags]\n"
             "  --scene S     start in S instead of the loading screen (Demo: the demo road, --units runners)\n"
             "  --demo        the same as --scene Demo\n"
             "  --units N     the crowd's team size for this session (in the demo: the demo crowd)\n"
             "  --stage N     play stage N in this session instead of the saved one\n"
             "  --autoplay B  a bot plays (screenshots, a look at the game)\n"
             "  --tap X,Y@F   tap the window point X,Y (from the top-left) at frame F, for screenshots\n") +
         platform::ServiceFlagsUsage() +
         "exit: 0 after a normal run, 2 for a bad argument, 1 when the game cannot run here or its files cannot be read\n";
}

}  // namespace crowdrun

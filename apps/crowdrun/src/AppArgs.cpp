#include "AppArgs.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace crowdrun {

namespace {

constexpr const char* kBots[] = {"greedy", "random"};

template <class T>
std::optional<T> Number(std::string_view text) {
  T value{};
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (begin == end || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Text from the command line as an error line shows it: control characters (a newline would
// break the one-line promise) written as \n, \t or \xNN.
std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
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
  return out;
}

std::string Quoted(std::string_view text) {
  std::string quoted = Printable(text);
  quoted.insert(quoted.begin(), '"');
  quoted += '"';
  return quoted;
}

// A whole number in [lo, hi], or the error line for `flag`.
std::string WholeNumber(std::string_view flag, std::string_view text, int64_t lo, int64_t hi, int64_t& out) {
  const std::optional<int64_t> v = Number<int64_t>(text);
  if (!v || *v < lo || *v > hi)
    return std::string(flag) + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", not " + Quoted(text);
  out = *v;
  return {};
}

bool OneOf(std::string_view value, std::span<const char* const> names) {
  for (const char* name : names)
    if (value == name) return true;
  return false;
}

struct Flag {
  std::string_view name;
  bool takesValue;
  // The error line, or empty once the value is stored.
  std::string (*store)(std::string_view flag, std::string_view value, AppOptions& o);
};

std::string StoreInt(std::string_view flag, std::string_view v, int64_t lo, int64_t hi, int& out) {
  int64_t n = 0;
  std::string e = WholeNumber(flag, v, lo, hi, n);
  if (e.empty()) out = static_cast<int>(n);
  return e;
}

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
    {"--frames", true, [](std::string_view f, std::string_view v, AppOptions& o) { return StoreInt(f, v, 1, 1000000, o.frames); }},
    {"--size", true,
     [](std::string_view f, std::string_view v, AppOptions& o) -> std::string {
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
       int64_t n = 0;
       std::string e = WholeNumber(f, v, 0, int64_t{1} << 62, n);
       if (e.empty()) o.seed = static_cast<unsigned long long>(n);
       return e;
     }},
    {"--units", true,
     [](std::string_view f, std::string_view v, AppOptions& o) {
       int n = 0;
       std::string e = StoreInt(f, v, 0, 100000, n);
       if (e.empty()) o.units = n;
       return e;
     }},
    {"--stage", true,
     [](std::string_view f, std::string_view v, AppOptions& o) {
       int n = 0;
       std::string e = StoreInt(f, v, 1, 1000000, n);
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
       if (v.empty() || !IsStartScene(v)) return std::string(f) + " wants Home, Game or Demo, not " + Quoted(v);
       o.scene = std::string(v);
       return {};
     }},
    {"--tap", true,
     [](std::string_view f, std::string_view v, AppOptions& o) -> std::string {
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

bool ParseTap(std::string_view text, AppOptions::Tap& tap) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  const size_t at = text.find('@', comma);
  const std::optional<float> x = Number<float>(text.substr(0, comma));
  const std::optional<float> y = Number<float>(text.substr(comma + 1, at == std::string_view::npos ? at : at - comma - 1));
  std::optional<int> frame = 1;
  if (at != std::string_view::npos) frame = Number<int>(text.substr(at + 1));
  if (!x || !y || !frame || !(*x >= 0 && *y >= 0 && *x < 100000 && *y < 100000) || *frame < 1 || *frame > 1000000)
    return false;
  tap = {*x, *y, *frame};
  return true;
}

ArgsOutcome ParseAppArgs(std::span<const char* const> args, AppOptions& options, std::string& error) {
  // The service stand-ins read their own flags from an argv of their own.
  std::vector<const char*> argv = {"crowdrun"};
  for (const char* a : args) argv.push_back(a ? a : "");
  const int argc = static_cast<int>(argv.size());
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[static_cast<size_t>(i)];
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    std::string serviceError;
    if (platform::ParseServiceFlag(argc, argv.data(), i, options.services, serviceError)) continue;
    if (!serviceError.empty()) {
      error = Printable(serviceError);
      return ArgsOutcome::Error;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const Flag* flag = nullptr;
    for (const Flag& f : kFlags)
      if (f.name == name) flag = &f;
    if (!flag) {
      error = "unknown argument " + Quoted(arg) + " (see --help)";
      return ArgsOutcome::Error;
    }
    std::string_view value;
    if (flag->takesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < argc) {
        value = argv[static_cast<size_t>(++i)];
      } else {
        error = std::string(flag->name) + " needs a value";
        return ArgsOutcome::Error;
      }
    } else if (inlineValue) {
      error = std::string(flag->name) + " takes no value";
      return ArgsOutcome::Error;
    }
    if (std::string e = flag->store(flag->name, value, options); !e.empty()) {
      error = std::move(e);
      return ArgsOutcome::Error;
    }
  }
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

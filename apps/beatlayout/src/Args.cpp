/*
 * Turns the command line into an Args value in one left-to-right pass, and holds the strict number
 * parsers that pass relies on. Problems are not printed here: the first one is stored as text in
 * Args::error and the partly filled value is returned, so a caller must test error before it uses
 * the other fields. The command word has to come first; the database path and the options may then
 * follow in any order.
 */
#include "Args.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace beatlayout {

// Plain literal text, not derived from ParseArgs: an option, field or command added there has to
// be added here by hand.
const char* UsageText() {
  return "usage:\n"
         "  beatlayout check DB.json\n"
         "  beatlayout layout DB.json --stage S [--start Z0] [--finish Z1] [--seed N] [--set FIELD=VALUE ...] [--json]\n"
         "  beatlayout estimate DB.json --stage S [--set FIELD=VALUE ...]\n"
         "  beatlayout plot DB.json --stage S --out FILE.svg [--start Z0] [--finish Z1] [--seed N] [--set ...]\n"
         "  beatlayout plot DB.json --curve --out FILE.svg [--set ...]\n"
         "FIELD is a BeatLayoutSettings field: coinMergeSeconds, coinMergeSourceZ, jumpPadFullChance,\n"
         "riskyMinZSpacing, closeGateMinZSpacing, spawnZOffset, minSpawnDistanceFromStart,\n"
         "sideClusterObstacleChance, sideClusterFootprintZ.\n"
         "exit: 0 ok; 1 problems, no level for the stage, or a file that cannot be read or written;\n"
         "2 usage error\n";
}

int UsageError(std::ostream& err, const std::string& message) {
  err << "beatlayout: " << message << " (beatlayout --help shows the usage)\n";
  return 2;
}

std::optional<int64_t> ParseInteger(const std::string& text) {
  int64_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over; a lone
  // "+" then leaves an empty range and is refused.
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // from_chars stops at the first character it cannot use: "12x" yields 12 with ptr at the x, and
  // only the comparison with end rejects it.
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(const std::string& text) {
  float value = 0.0f;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // from_chars also reads "inf" and "nan", so finiteness needs its own test; "1e39" is already
  // refused as out of range for a float.
  if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(value)) return std::nullopt;
  return value;
}

namespace {

// An argument quoted in a message: cut short and with control characters shown as escapes, so
// the message stays one line whatever was typed.
std::string Shown(const std::string& text) {
  constexpr size_t kMax = 60;
  std::string out = "\"";
  for (size_t i = 0; i < text.size() && i < kMax; ++i) {
    // Where plain char is signed, a UTF-8 byte such as 0xC3 would be negative, pass the test for
    // control characters and give a negative index into kHex. As unsigned char it is copied
    // unchanged.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += "\"";
  if (text.size() > kMax) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::optional<int32_t> ToInt32(const std::string& text) {
  const auto v = ParseInteger(text);
  // The range is tested in 64 bits before narrowing, so 2147483648 is refused and does not wrap to
  // a negative number.
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(*v);
}

}  // namespace

Args ParseArgs(const std::vector<std::string>& argv) {
  Args a;
  size_t i = 0;
  auto fail = [&](std::string message) {
    if (a.error.empty()) a.error = std::move(message);
    return a;
  };
  if (i >= argv.size()) return fail("no command given");
  a.command = argv[i++];
  // Help needs no file, so it returns before the database check at the end.
  if (a.command == "-h" || a.command == "--help" || a.command == "help") return a;
  if (a.command != "check" && a.command != "layout" && a.command != "estimate" && a.command != "plot") {
    return fail("unknown command " + Shown(a.command));
  }
  while (i < argv.size()) {
    const std::string& arg = argv[i++];
    // Takes the next argument whatever it looks like, which is what lets "--start -5" work. When
    // there is none, the error is left in a and the caller returns a itself.
    auto value = [&](const char* option) -> std::optional<std::string> {
      if (i >= argv.size()) {
        fail(std::string(option) + " needs a value");
        return std::nullopt;
      }
      return argv[i++];
    };
    if (arg == "--json") {
      a.json = true;
    } else if (arg == "--curve") {
      a.curve = true;
    } else if (arg == "--stage") {
      auto v = value("--stage");
      if (!v) return a;
      a.stage = ToInt32(*v);
      if (!a.stage) return fail("--stage needs a whole number from -2147483648 to 2147483647, not " + Shown(*v));
    } else if (arg == "--seed") {
      auto v = value("--seed");
      if (!v) return a;
      const auto n = ParseInteger(*v);
      // Accept the whole int32 and uint32 ranges; an unsigned seed is taken modulo 2^32.
      if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<uint32_t>::max()) {
        return fail("--seed needs a whole number from -2147483648 to 4294967295, not " + Shown(*v));
      }
      // Going through uint32_t makes 4294967295 and -1 the same seed, -1, and turns 3000000000
      // into -1294967296.
      a.seed = static_cast<int32_t>(static_cast<uint32_t>(*n));
    } else if (arg == "--start" || arg == "--finish") {
      auto v = value(arg.c_str());
      if (!v) return a;
      const auto f = ParseFloat(*v);
      if (!f) return fail(arg + " needs a finite number, not " + Shown(*v));
      (arg == "--start" ? a.startZ : a.finishZ) = *f;
    } else if (arg == "--set") {
      auto v = value("--set");
      if (!v) return a;
      const auto eq = v->find('=');
      if (eq == std::string::npos) return fail("--set needs FIELD=VALUE, not " + Shown(*v));
      const std::string field = v->substr(0, eq);
      const auto f = ParseFloat(v->substr(eq + 1));
      // The field name is judged before the number, so a line wrong in both reports the unknown
      // field. The 0 stored for a bad number is not used, because the next check sets the error.
      if (!beattrack::SetBeatLayoutSettingsField(a.settings, field, f.value_or(0.0f))) {
        return fail("--set: unknown BeatLayoutSettings field " + Shown(field));
      }
      if (!f) return fail("--set " + field + " needs a finite number, not " + Shown(v->substr(eq + 1)));
      // The two chances are probabilities; outside 0..1 a value would only be clamped away unseen.
      if ((field == "jumpPadFullChance" || field == "sideClusterObstacleChance") && !(*f >= 0.0f && *f <= 1.0f))
        return fail("--set " + field + " needs a number from 0 to 1, not " + Shown(v->substr(eq + 1)));
    } else if (arg == "--out") {
      auto v = value("--out");
      if (!v) return a;
      a.out = *v;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return fail("unknown option " + Shown(arg));
    } else if (a.database.empty()) {
      a.database = arg;
    } else {
      return fail("unexpected argument " + Shown(arg));
    }
  }
  if (a.database.empty()) return fail("no database file given");
  return a;
}

}  // namespace beatlayout

// Reading the level database with nlohmann-json, and the two level lookups.
//
// The reader is written out field by field rather than with nlohmann's from_json macros because
// the level format's mapping is lenient in a way those are not: absent keys and nulls keep defaults,
// unknown keys are ignored, and a value of the wrong type must not abort the whole read.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "beattrack/BeatLevelData.h"
#include "beattrack/BeatRandom.h"

namespace beattrack {
namespace {

using nlohmann::json;

// Collects type warnings with the JSON path of the offending value.
struct Reader {
  BeatJsonReport* report;

  void Warn(const std::string& path, const char* expected, const json& value) const {
    if (report) report->Warn(path + ": expected " + expected + ", got " + value.type_name() + "; the default is kept");
  }

  // A present, non-null key, or null.
  static const json* Find(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
  }

  void ReadFloat(const json& object, const char* key, const std::string& path, float& out) const {
    const json* v = Find(object, key);
    if (!v) return;
    if (!v->is_number()) return Warn(path + "." + key, "a number", *v);
    const double d = v->get<double>();
    // Out-of-range doubles become infinities explicitly (a bare cast would be undefined), and are
    // reported: an infinite time or z has no number form in the tool's JSON output.
    if (d > FLT_MAX || d < -FLT_MAX) {
      out = d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      if (report) {
        std::string line = path;
        line.append(".").append(key).append(": ").append(v->dump()).append(
            " is outside the 32-bit float range; it is read as infinite");
        report->Warn(std::move(line));
      }
      return;
    }
    out = static_cast<float>(d);
  }

  void ReadInt(const json& object, const char* key, const std::string& path, int32_t& out) const {
    const json* v = Find(object, key);
    if (!v) return;
    if (!v->is_number()) return Warn(path + "." + key, "an integer", *v);
    const double d = v->get<double>();
    if (v->is_number_integer() && !v->is_number_unsigned()) {
      const int64_t i = v->get<int64_t>();
      if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
        out = static_cast<int32_t>(i);
        return;
      }
    } else if (std::trunc(d) == d && d >= std::numeric_limits<int32_t>::min() &&
               d <= std::numeric_limits<int32_t>::max()) {
      out = static_cast<int32_t>(d);
      return;
    }
    Warn(path + "." + key, "a 32-bit integer", *v);
  }

  void ReadString(const json& object, const char* key, const std::string& path,
                  std::optional<std::string>& out) const {
    const json* v = Find(object, key);
    if (!v) return;
    if (!v->is_string()) return Warn(path + "." + key, "a string", *v);
    out = v->get<std::string>();
  }

  // The array under `key`, or null (with a warning when the key holds something else).
  const json* FindArray(const json& object, const char* key, const std::string& path) const {
    const json* v = Find(object, key);
    if (!v) return nullptr;
    if (!v->is_array()) {
      Warn(path + "." + key, "an array", *v);
      return nullptr;
    }
    return v;
  }

  BeatData ReadBeat(const json& j, const std::string& path) const {
    BeatData beat;
    if (!j.is_object()) {
      Warn(path, "an object", j);
      return beat;
    }
    ReadString(j, "id", path, beat.id);
    ReadFloat(j, "time", path, beat.time);
    ReadFloat(j, "z", path, beat.z);
    ReadString(j, "lane", path, beat.lane);
    ReadString(j, "intensity", path, beat.intensity);
    ReadString(j, "type", path, beat.type);
    ReadString(j, "pattern", path, beat.pattern);
    ReadFloat(j, "difficulty", path, beat.difficulty);
    ReadFloat(j, "duration", path, beat.duration);
    return beat;
  }

  BeatLevelData ReadLevel(const json& j, const std::string& path) const {
    BeatLevelData level;
    if (!j.is_object()) {
      Warn(path, "an object", j);
      return level;
    }
    ReadInt(j, "level", path, level.level);
    ReadFloat(j, "duration", path, level.duration);
    if (const json* beats = FindArray(j, "beats", path)) {
      level.beats.reserve(beats->size());
      for (size_t i = 0; i < beats->size(); ++i) {
        level.beats.push_back(ReadBeat((*beats)[i], path + ".beats[" + std::to_string(i) + "]"));
      }
    }
    return level;
  }

  void ReadDatabase(const json& root, BeatLevelDatabase& db) const {
    ReadInt(root, "schemaVersion", "", db.schemaVersion);
    ReadString(root, "sourceProjectId", "", db.sourceProjectId);
    if (const json* profile = Find(root, "runnerProfile")) {
      if (profile->is_object()) {
        BeatRunnerProfile p;
        ReadFloat(*profile, "baseSpeed", "runnerProfile", p.baseSpeed);
        ReadString(*profile, "timeToDistanceMode", "runnerProfile", p.timeToDistanceMode);
        db.runnerProfile = std::move(p);
      } else {
        Warn("runnerProfile", "an object", *profile);
      }
    }
    if (const json* levels = FindArray(root, "levels", "")) {
      db.levels.reserve(levels->size());
      for (size_t i = 0; i < levels->size(); ++i) {
        db.levels.push_back(ReadLevel((*levels)[i], "levels[" + std::to_string(i) + "]"));
      }
    }
  }
};

// Line and column (1-based) of byte `byte`, counted from 1 as nlohmann counts the bytes it read;
// a newline belongs to the line it ends.
void LineColumnOf(std::string_view text, size_t byte, int& line, int& column) {
  line = 1;
  column = 1;
  const size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

void Fail(BeatJsonReport* report, std::string_view text, size_t byte, const std::string& what) {
  if (!report) return;
  LineColumnOf(text, byte, report->line, report->column);
  report->reason = what;
  report->error = "line " + std::to_string(report->line) + ", column " + std::to_string(report->column) + ": " + what;
}

// At most `max` bytes of `s`, cut at a UTF-8 character boundary, with what was left out counted.
std::string Clipped(std::string_view s, size_t max) {
  if (s.size() <= max) return std::string(s);
  size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  std::string out(s.substr(0, cut));
  out.append("... (").append(std::to_string(s.size() - cut)).append(" more bytes)");
  return out;
}

// nlohmann's message without its "[json.exception...] " tag and its own position, which counts
// a newline as the start of the next line (so a fault at the end of a line read column 0).
std::string ReasonOf(std::string_view what) {
  constexpr std::string_view kTag = "[json.exception.";
  if (what.starts_with(kTag)) {
    const size_t close = what.find("] ");
    if (close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  for (std::string_view head : {std::string_view("parse error at line "), std::string_view("parse error: ")}) {
    if (!what.starts_with(head)) continue;
    const size_t colon = what.find(": ");
    if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    break;
  }
  return Clipped(what, 200);  // the "last read" part can quote an unterminated string of megabytes
}

// The first byte that rules the text out before the parser sees it: a NUL byte (nlohmann would
// take it for the end of the input and ignore everything after it), or nesting deeper than the
// limit (each level costs the parser memory and stack). Strings are skipped so brackets in them
// do not count.
struct PreScanFault {
  size_t offset = 0;
  std::string what;
};

std::optional<PreScanFault> PreScan(std::string_view text) {
  size_t depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') return PreScanFault{i, "a NUL byte; JSON text may not contain one"};
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > BeatLevelDatabase::kMaxJsonDepth)
        return PreScanFault{i, "arrays and objects nested deeper than " + std::to_string(BeatLevelDatabase::kMaxJsonDepth) +
                                   " levels"};
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

// nlohmann's DOM builder, told not to throw, that keeps the byte position of the first error:
// its own exceptions carry none for a number out of range.
struct PositionedDomParser : nlohmann::detail::json_sax_dom_parser<json> {
  explicit PositionedDomParser(json& root) : nlohmann::detail::json_sax_dom_parser<json>(root, false) {}

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    errorByte = position;
    reason = ReasonOf(ex.what());
    // A number is reported where it starts, not where the lexer stopped reading it.
    if (ex.id == 406 && token.size() < position) errorByte = position - token.size() + 1;
    failed = true;
    return false;
  }

  bool failed = false;
  size_t errorByte = 0;
  std::string reason;
};

}  // namespace

void BeatJsonReport::Warn(std::string line) {
  if (warnings.size() < kMaxWarnings)
    warnings.push_back(std::move(line));
  else
    ++warningsNotShown;
}

std::optional<BeatLevelDatabase> BeatLevelDatabase::FromJson(std::string_view text, BeatJsonReport* report) {
  if (report) *report = {};
  if (text.size() > kMaxJsonBytes) {
    Fail(report, text, 1, "the text is " + std::to_string(text.size()) + " bytes; a level database may be at most " +
                              std::to_string(kMaxJsonBytes) + " bytes");
    return std::nullopt;
  }
  if (auto fault = PreScan(text)) {
    Fail(report, text, fault->offset + 1, fault->what);
    return std::nullopt;
  }
  json root;
  try {
    PositionedDomParser sax(root);
    const bool ok = json::sax_parse(text.begin(), text.end(), &sax);
    if (!ok || sax.failed) {
      Fail(report, text, sax.errorByte, sax.failed ? sax.reason : std::string("the text could not be read"));
      return std::nullopt;
    }
  } catch (const std::exception& e) {  // out of memory, in the end
    Fail(report, text, 1, e.what());
    return std::nullopt;
  }
  if (!root.is_object()) {
    Fail(report, text, 1, std::string("the root is ") + root.type_name() + ", not an object");
    return std::nullopt;
  }
  BeatLevelDatabase db;
  Reader{report}.ReadDatabase(root, db);
  return db;
}

const BeatLevelData* BeatLevelDatabase::GetLevel(int32_t stage) const {
  if (levels.empty()) return nullptr;
  const int64_t count = static_cast<int64_t>(levels.size());
  // C++ '%' truncates toward zero, as the level lookup's remainder does; 64 bits so stage - 1 cannot overflow.
  const int64_t wanted = ((static_cast<int64_t>(stage) - 1) % count) + 1;
  for (const BeatLevelData& level : levels) {
    if (level.level == wanted) return &level;
  }
  return nullptr;
}

const BeatLevelData* BeatLevelDatabase::GetRandomLevel(IBeatRandom& random) const {
  if (levels.empty()) return nullptr;
  const int32_t count = static_cast<int32_t>(std::min<size_t>(levels.size(), std::numeric_limits<int32_t>::max()));
  const int32_t index = random.Range(0, count);
  if (index < 0 || index >= count) return nullptr;
  return &levels[static_cast<size_t>(index)];
}

}  // namespace beattrack

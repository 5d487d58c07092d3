#pragma once
// The level database records and their reading from JSON.
//
// Keys map to the fields of the same name, exactly and case-sensitively. Unknown keys are
// ignored; an absent key (or a JSON null) keeps the field's default; an absent nested record or
// string is none (std::nullopt). A value of the wrong JSON type keeps the default too and is
// reported as a warning, so the designer's tool can show it; the game only needs the database.
//
// Text that is not valid JSON (or whose root is not an object), that holds a NUL byte, is longer
// than kMaxJsonBytes or nests deeper than kMaxJsonDepth gives no database and an error naming
// the line and column; reading never throws.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace beattrack {

class IBeatRandom;

/// One timed beat of a level.
struct BeatData {
  std::optional<std::string> id;         ///< designer's identifier, copied into `sourceBeatId`
  float time = 0.0f;                     ///< seconds from the start of the level
  float z = 0.0f;                        ///< design-tool distance; pairs coins with obstacles
  std::optional<std::string> lane;       ///< not read
  std::optional<std::string> intensity;  ///< not read
  std::optional<std::string> type;       ///< what the beat is ("obstacle", "coin", ...)
  std::optional<std::string> pattern;    ///< not read
  float difficulty = 0.0f;               ///< not read
  float duration = 0.0f;                 ///< not read
};

/// One level: a number, a duration and its beats (in any order).
struct BeatLevelData {
  int32_t level = 0;            ///< level number, 1-based, matched by GetLevel
  float duration = 0.0f;        ///< seconds; a beat's road position is time / duration
  std::vector<BeatData> beats;  ///< absent key: empty
};

/// The running speed the beat times were designed for.
struct BeatRunnerProfile {
  float baseSpeed = 8.0f;                          ///< road units per second
  std::optional<std::string> timeToDistanceMode;   ///< not read
};

/// Where a database text failed to read, or what it held of the wrong type.
struct BeatJsonReport {
  /// Warnings kept in `warnings`; the rest are only counted, so a file of a million bad values
  /// costs a count, not a million lines.
  static constexpr size_t kMaxWarnings = 100;

  std::string error;                  ///< empty when the text was read; else "line L, column C: ..."
  int line = 0;                       ///< 1-based line of a parse error (0 when none)
  int column = 0;                     ///< 1-based column (in bytes) of a parse error (0 when none)
  std::string reason;                 ///< the error without its position ("syntax error while parsing ...")
  std::vector<std::string> warnings;  ///< values of the wrong type, e.g. "levels[2].duration: expected a number ..."
  size_t warningsNotShown = 0;        ///< warnings beyond the first kMaxWarnings
  bool ok() const { return error.empty(); }
  /// Adds a warning, or counts it once kMaxWarnings are kept.
  void Warn(std::string line);
};

/// The root record: every level of the game.
class BeatLevelDatabase {
 public:
  /// Longest text FromJson reads: 16 MiB. The shipped database is about 116 KB; this leaves room
  /// for a designer's stress levels while bounding what a broken or hostile file can cost.
  static constexpr size_t kMaxJsonBytes = size_t{16} << 20;
  /// Deepest nesting of arrays and objects FromJson reads. The format itself needs 5 (the root,
  /// its levels, a level, its beats, a beat).
  static constexpr size_t kMaxJsonDepth = 64;

  int32_t schemaVersion = 0;                       ///< export format version; not read by the game
  std::optional<std::string> sourceProjectId;      ///< not read
  std::optional<BeatRunnerProfile> runnerProfile;  ///< none when the key is absent
  std::vector<BeatLevelData> levels;               ///< all levels, in any order

  /// Reads a database from JSON text. nullopt (and report->error set) when the text is not
  /// valid JSON or its root is not an object. `report` may be null.
  static std::optional<BeatLevelDatabase> FromJson(std::string_view json, BeatJsonReport* report = nullptr);

  /// The level for a stage: level number ((stage - 1) rem count) + 1, first match in array
  /// order; null when there are no levels or no level has that number.
  const BeatLevelData* GetLevel(int32_t stage) const;

  /// A level drawn uniformly by array index with random.Range(0, count); null when there are
  /// none. The game passes an EngineBeatRandom (the engine's global generator).
  const BeatLevelData* GetRandomLevel(IBeatRandom& random) const;
};

}  // namespace beattrack

/*
 * Validates a loaded level database and prints the findings, one line each. RunCheck loads the
 * file and hands it to CheckDatabase, which gathers the reader's warnings, then the numbering
 * problems of the whole database, then the problems of each level into one CheckProblems. That
 * object keeps only a limited number of lines but counts everything, and the exit code follows the
 * count. Findings go to out, while the closing total and an unreadable file go to err.
 */
#include "CheckCommand.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "DatabaseFile.h"
#include "Format.h"
#include "beattrack/BeatTrackLayout.h"
#include "beattrack/BeatTypeNames.h"

namespace beatlayout {
namespace {

using beattrack::BeatData;
using beattrack::BeatLevelData;

// A designer's text quoted in a problem line, cut short: one line must stay readable even when
// the file holds a megabyte-long id or type.
std::string Quoted(const std::string& text) {
  constexpr size_t kMax = 64;
  // The loop below moves the cut back off UTF-8 continuation bytes (10xxxxxx), so no character is
  // split. With 63 ASCII bytes and then a two-byte character, byte 64 is a continuation byte and
  // the cut drops to 63.
  size_t cut = std::min(text.size(), kMax);
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // Appended piece by piece: GCC 12 sees overlapping copies in a chain of operator+ here.
  std::string out;
  out.append(1, '"').append(text, 0, cut).append(1, '"');
  if (cut < text.size()) out.append("... (").append(std::to_string(text.size())).append(" bytes)");
  return out;
}

// The array index is given beside the level number because numbers can repeat or be wrong, while
// the index still finds the entry.
std::string LevelName(const BeatLevelData& level, size_t index) {
  return "level " + std::to_string(level.level) + " (levels[" + std::to_string(index) + "])";
}

std::string BeatName(const BeatLevelData& level, size_t levelIndex, const BeatData& beat, size_t beatIndex) {
  std::string name = "level " + std::to_string(level.level) + ", beat ";
  name += beat.id ? Quoted(*beat.id) : std::string("without id");
  name += " (levels[" + std::to_string(levelIndex) + "].beats[" + std::to_string(beatIndex) + "])";
  return name;
}

// Three passes over the same map: repeats, numbers out of range, gaps. For levels numbered 1, 2,
// 2, 5 the count is 4, so it reports 2 as repeated, 5 as outside 1..4, and both 3 and 4 as
// missing. The map is sorted, which keeps the order of the lines stable.
void CheckNumbering(const beattrack::BeatLevelDatabase& db, CheckProblems& problems) {
  const int64_t count = static_cast<int64_t>(db.levels.size());
  std::map<int64_t, std::vector<size_t>> byNumber;
  for (size_t i = 0; i < db.levels.size(); ++i) byNumber[db.levels[i].level].push_back(i);
  for (const auto& [number, indices] : byNumber) {
    if (indices.size() > 1) {
      constexpr size_t kListed = 10;  // a line, not a megabyte, when a number repeats a million times
      std::string where;
      for (size_t k = 0; k < indices.size() && k < kListed; ++k) {
        where += (k ? ", levels[" : "levels[") + std::to_string(indices[k]) + "]";
      }
      if (indices.size() > kListed) where += " and " + std::to_string(indices.size() - kListed) + " more";
      problems.Add("level " + std::to_string(number) + " appears " + std::to_string(indices.size()) +
                         " times (" + where + "); GetLevel returns only the first");
    }
  }
  for (const auto& [number, indices] : byNumber) {
    if (number < 1 || number > count) {
      problems.Add("level number " + std::to_string(number) + " (levels[" + std::to_string(indices.front()) +
                         "]) is outside 1.." + std::to_string(count) + ": level numbers must run 1..N without gaps");
    }
  }
  for (int64_t n = 1; n <= count; ++n) {
    if (!byNumber.count(n)) {
      problems.Add("level " + std::to_string(n) + " is missing: level numbers must run 1.." +
                         std::to_string(count) + " without gaps (stage " + std::to_string(n) + " finds no level)");
    }
  }
}

void CheckLevel(const BeatLevelData& level, size_t levelIndex, CheckProblems& problems) {
  // Written as a negated comparison so that a NaN duration is reported too.
  if (!(level.duration > 0.0f)) {
    problems.Add(LevelName(level, levelIndex) + ": duration " + ShortestFloat(level.duration) +
                       " is not above 0; every request would land at the start");
  }
  for (size_t b = 0; b < level.beats.size(); ++b) {
    const BeatData& beat = level.beats[b];
    if (!beat.type) {
      problems.Add(BeatName(level, levelIndex, beat, b) + ": has no type; it produces nothing");
    } else if (beattrack::ClassifyBeatType(*beat.type) == beattrack::BeatType::Other) {
      std::string line = BeatName(level, levelIndex, beat, b) + ": unknown type " + Quoted(*beat.type);
      if (auto known = beattrack::CaseInsensitiveBeatTypeMatch(*beat.type)) {
        line += "; did you mean \"" + std::string(*known) + "\"? (types are case-sensitive)";
      }
      problems.Add(line + "; it produces nothing");
    }
  }
  // Pointers into level.beats, valid only while that vector is left unchanged.
  std::vector<const BeatData*> all;
  for (const BeatData& beat : level.beats) all.push_back(&beat);
  const float finish = beattrack::BeatTrackLayout::FindLastFinishTime(all);
  // A negative time stands for no finish beat; the checks below compare against the finish, so
  // they are skipped.
  if (finish < 0.0f) {
    problems.Add(LevelName(level, levelIndex) + ": has no \"finish\" beat");
    return;
  }
  for (size_t b = 0; b < level.beats.size(); ++b) {
    const BeatData& beat = level.beats[b];
    // A beat exactly at the finish time is not late by this test, so a reward there reaches the
    // branch below.
    if (beat.time > finish) {
      problems.Add(BeatName(level, levelIndex, beat, b) + " at " + ShortestFloat(beat.time) +
                         " s lies after the finish at " + ShortestFloat(finish) + " s");
    } else if (beattrack::BeatTrackLayout::IsPostFinishReward(beat, finish)) {
      // Not after the finish, yet the layout drops it all the same: say so rather than pass it.
      problems.Add(BeatName(level, levelIndex, beat, b) + " is a \"reward\" at the finish time " +
                         ShortestFloat(finish) + " s; rewards at or after the finish are not placed");
    }
  }
}

}  // namespace

void CheckProblems::Add(std::string line) {
  // Past the limit only the total grows: 250 added problems leave 100 lines, and notShown() gives
  // 150. The total must never fall below the number of lines, since notShown() subtracts unsigned
  // values.
  if (lines.size() < kMaxLines) lines.push_back(std::move(line));
  ++total;
}

CheckProblems CheckDatabase(const beattrack::BeatLevelDatabase& db, const beattrack::BeatJsonReport& report) {
  CheckProblems problems;
  for (const std::string& warning : report.warnings) problems.Add(warning);
  problems.Count(report.warningsNotShown);
  // With no levels the numbering check has an empty range 1..0 and stays silent, so this case
  // needs its own line.
  if (db.levels.empty()) problems.Add("the database has no levels");
  CheckNumbering(db, problems);
  for (size_t i = 0; i < db.levels.size(); ++i) CheckLevel(db.levels[i], i, problems);
  return problems;
}

int RunCheck(const std::string& path, std::ostream& out, std::ostream& err) {
  const LoadedDatabase loaded = LoadDatabase(path);
  if (!loaded.unreadable.empty()) return ReportLoadFailure(path, loaded, err);
  // Invalid JSON is a finding of this command and goes to out; the other commands send it to err
  // through ReportLoadFailure.
  if (!loaded.database) {
    out << path << ":" << loaded.report.line << ":" << loaded.report.column << ": invalid JSON: "
        << loaded.report.reason << "\n";
    return 1;
  }
  const CheckProblems problems = CheckDatabase(*loaded.database, loaded.report);
  for (const std::string& p : problems) out << path << ": " << p << "\n";
  if (problems.notShown() > 0) out << path << ": ... and " << problems.notShown() << " more problems\n";
  // Tests the total and not the kept lines, so problems that were only counted also lead to exit
  // code 1.
  if (!problems.empty()) {
    err << path << ": " << problems.total << (problems.total == 1 ? " problem\n" : " problems\n");
    return 1;
  }
  size_t beats = 0;
  for (const auto& level : loaded.database->levels) beats += level.beats.size();
  out << path << ": ok (" << loaded.database->levels.size() << " levels, " << beats << " beats)\n";
  return 0;
}

}  // namespace beatlayout

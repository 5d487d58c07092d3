#pragma once
// `beatlayout check DB.json`: validation of a level database, one line per problem.

#include <string>
#include <vector>

#include "beattrack/BeatLevelData.h"

namespace beatlayout {

/// The problems of a database: the first kMaxLines as text, and how many there were in all.
struct CheckProblems {
  static constexpr size_t kMaxLines = 100;

  std::vector<std::string> lines;
  size_t total = 0;

  void Add(std::string line);
  /// Counts problems that were not put into words (the reader's warnings beyond its own cap).
  void Count(size_t more) { total += more; }
  bool empty() const { return total == 0; }
  size_t notShown() const { return total - lines.size(); }
  auto begin() const { return lines.begin(); }
  auto end() const { return lines.end(); }
};

/// Every problem of a database that was read (JSON type warnings included), one text per
/// problem, in a stable order: reader warnings, level numbering, then level by level.
CheckProblems CheckDatabase(const beattrack::BeatLevelDatabase& db, const beattrack::BeatJsonReport& report);

/// Runs the command on a file. Exit 0 no problem, 1 problems (invalid JSON and an unreadable file included).
int RunCheck(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace beatlayout

#pragma once
// `beatlayout check DB.json`: validation of a level database, one line per problem.

#include <string>
#include <vector>

#include "beattrack/BeatLevelData.h"

namespace beatlayout {

/// Every problem of a database that was read (JSON type warnings included), one text per
/// problem, in a stable order: reader warnings, level numbering, then level by level.
std::vector<std::string> CheckDatabase(const beattrack::BeatLevelDatabase& db, const beattrack::BeatJsonReport& report);

/// Runs the command on a file. Exit 0 no problem, 1 problems (invalid JSON included), 2 unreadable.
int RunCheck(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace beatlayout

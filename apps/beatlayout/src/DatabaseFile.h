#pragma once
// Loading a database file for a command, with the tool's error reporting.

#include <optional>
#include <ostream>
#include <string>

#include "beattrack/BeatLevelData.h"

namespace beatlayout {

/// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

/// A loaded database, or why there is none.
struct LoadedDatabase {
  std::optional<beattrack::BeatLevelDatabase> database;
  beattrack::BeatJsonReport report;
  bool unreadable = false;  ///< the file itself could not be read (exit 2)
};

LoadedDatabase LoadDatabase(const std::string& path);

/// For the commands other than check: prints the failure to `err` and returns the exit code
/// (2 unreadable, 1 invalid JSON), or 0 when the database is there.
int ReportLoadFailure(const std::string& path, const LoadedDatabase& loaded, std::ostream& err);

}  // namespace beatlayout

#pragma once
// Loading a database file for a command, with the tool's error reporting.

#include <optional>
#include <ostream>
#include <string>

#include "beattrack/BeatLevelData.h"

namespace beatlayout {

/// A whole file's bytes, or why it could not be read.
struct FileText {
  std::optional<std::string> text;
  std::string problem;  ///< set when `text` is not: "No such file or directory", "Is a directory", ...
};

/// Reads a whole file of at most `maxBytes`; a longer one is refused without being read whole.
FileText ReadFile(const std::string& path, size_t maxBytes);

/// A loaded database, or why there is none.
struct LoadedDatabase {
  std::optional<beattrack::BeatLevelDatabase> database;
  beattrack::BeatJsonReport report;
  std::string unreadable;  ///< why the file itself could not be read (exit 1); empty when it was
};

LoadedDatabase LoadDatabase(const std::string& path);

/// For the commands other than check: prints the failure to `err` as one line and returns the
/// exit code (1 for an unreadable file or invalid JSON), or 0 when the database is there.
int ReportLoadFailure(const std::string& path, const LoadedDatabase& loaded, std::ostream& err);

}  // namespace beatlayout

#pragma once
// Command-line parsing of beatlayout: one positional database path, then options.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "beattrack/BeatLayoutSettings.h"

namespace beatlayout {

/// What the command line asked for. `error` is set on a usage error (exit 2).
struct Args {
  std::string command;        ///< "check", "layout", "estimate", "plot"
  std::string database;       ///< DB.json
  std::optional<int32_t> stage;
  float startZ = 0.0f;
  float finishZ = 500.0f;
  std::optional<int32_t> seed;
  beattrack::BeatLayoutSettings settings = beattrack::BeatLayoutSettings::Default();
  bool json = false;
  bool curve = false;
  std::string out;
  std::string error;
};

/// Parses argv[1..]. Options are accepted by every command; each command checks the ones it needs.
Args ParseArgs(const std::vector<std::string>& argv);

/// Usage text for --help.
const char* UsageText();

/// Reports a usage error as one line on `err` ("beatlayout: MESSAGE (...--help...)") and returns
/// its exit code, 2. Nothing has been written when it is called.
int UsageError(std::ostream& err, const std::string& message);

/// Parses a whole decimal integer / float; nullopt for anything else (trailing junk, overflow).
std::optional<int64_t> ParseInteger(const std::string& text);
std::optional<float> ParseFloat(const std::string& text);

}  // namespace beatlayout

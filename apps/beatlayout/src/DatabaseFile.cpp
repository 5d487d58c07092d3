#include "DatabaseFile.h"

#include <fstream>
#include <sstream>

namespace beatlayout {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

LoadedDatabase LoadDatabase(const std::string& path) {
  LoadedDatabase loaded;
  const auto text = ReadFile(path);
  if (!text) {
    loaded.unreadable = true;
    return loaded;
  }
  loaded.database = beattrack::BeatLevelDatabase::FromJson(*text, &loaded.report);
  return loaded;
}

int ReportLoadFailure(const std::string& path, const LoadedDatabase& loaded, std::ostream& err) {
  if (loaded.unreadable) {
    err << "beatlayout: cannot read " << path << "\n";
    return 2;
  }
  if (!loaded.database) {
    err << path << ":" << loaded.report.line << ":" << loaded.report.column << ": invalid JSON: "
        << loaded.report.reason << "\n";
    return 1;
  }
  return 0;
}

}  // namespace beatlayout

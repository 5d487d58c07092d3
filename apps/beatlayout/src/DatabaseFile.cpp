#include "DatabaseFile.h"

#include <cstdio>
#include <memory>

namespace beatlayout {

std::optional<std::string> ReadFile(const std::string& path) {
  // stdio rather than a stream buffer copy: a directory opens fine but fails to read, and only
  // ferror tells that apart from an empty file.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  std::string text;
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
  if (std::ferror(file.get())) return std::nullopt;
  return text;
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

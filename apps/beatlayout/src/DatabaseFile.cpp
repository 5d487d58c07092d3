#include "DatabaseFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace beatlayout {

FileText ReadFile(const std::string& path, size_t maxBytes) {
  // stdio rather than a stream buffer copy: a directory opens fine but fails to read, and only
  // ferror (with errno) tells that apart from an empty file.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return {std::nullopt, std::strerror(errno)};
  struct stat st{};
  if (fstat(fileno(file.get()), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > maxBytes)
    return {std::nullopt, "it is " + std::to_string(st.st_size) + " bytes; a level database may be at most " +
                              std::to_string(maxBytes) + " bytes"};
  std::string text;
  char buffer[1 << 16];
  size_t n;
  // A pipe has no size to check up front: stop reading once it is past the limit.
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    text.append(buffer, n);
    if (text.size() > maxBytes)
      return {std::nullopt, "it is more than " + std::to_string(maxBytes) + " bytes, the most a level database may be"};
  }
  if (std::ferror(file.get())) return {std::nullopt, std::strerror(errno)};
  return {std::move(text), {}};
}

LoadedDatabase LoadDatabase(const std::string& path) {
  LoadedDatabase loaded;
  FileText file = ReadFile(path, beattrack::BeatLevelDatabase::kMaxJsonBytes);
  if (!file.text) {
    loaded.unreadable = file.problem.empty() ? "unknown error" : file.problem;
    return loaded;
  }
  loaded.database = beattrack::BeatLevelDatabase::FromJson(*file.text, &loaded.report);
  return loaded;
}

int ReportLoadFailure(const std::string& path, const LoadedDatabase& loaded, std::ostream& err) {
  if (!loaded.unreadable.empty()) {
    err << "beatlayout: cannot read " << path << ": " << loaded.unreadable << "\n";
    return 1;
  }
  if (!loaded.database) {
    err << path << ":" << loaded.report.line << ":" << loaded.report.column << ": invalid JSON: "
        << loaded.report.reason << "\n";
    return 1;
  }
  return 0;
}

}  // namespace beatlayout

#include "FileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace platform::detail {
namespace fs = std::filesystem;

std::string UtcStamp(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

std::string SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  std::string error;
  if (::fsync(fd) != 0 && errno != EINVAL) error = std::strerror(errno);  // EINVAL: fs cannot sync dirs
  ::close(fd);
  return error;
}

namespace {

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The first "<name>.corrupt-<stamp>[-n]" whose main name and sibling names are all free.
fs::path FreeAsideName(const fs::path& file, const std::string& stamp) {
  const std::string base = file.filename().string() + ".corrupt-" + stamp;
  for (int n = 1;; ++n) {
    fs::path candidate = file.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
    bool free = !Exists(candidate);
    for (const char* suffix : kSqliteSiblingSuffixes) free = free && !Exists(candidate.string() + suffix);
    if (free) return candidate;
  }
}

}  // namespace

MoveAsideResult MoveAside(const fs::path& file, std::chrono::system_clock::time_point now) {
  const fs::path target = FreeAsideName(file, UtcStamp(now));

  std::vector<std::pair<fs::path, fs::path>> moved;
  auto undo = [&moved] {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) std::rename(it->second.c_str(), it->first.c_str());
  };
  for (const char* suffix : kSqliteSiblingSuffixes) {
    const fs::path from = file.string() + suffix;
    if (!Exists(from)) continue;
    const fs::path to = target.string() + suffix;
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      MoveAsideResult r{{}, "cannot rename '" + from.string() + "': " + std::strerror(errno)};
      undo();
      return r;
    }
    moved.emplace_back(from, to);
  }
  if (std::rename(file.c_str(), target.c_str()) != 0) {
    MoveAsideResult r{{}, "cannot rename it: " + std::string(std::strerror(errno))};
    undo();
    return r;
  }
  // The renames are done; a failed folder sync only weakens them against a power cut.
  SyncDirectory(file.parent_path());
  return {target, {}};
}

}  // namespace platform::detail

/*
 * Moves a database file out of the way together with its SQLite side files, and checks whether a
 * write-ahead log begins with a valid header. A move picks a free name from a UTC timestamp,
 * renames the side files, then the main file, and finally syncs the folder; when a rename fails,
 * the earlier ones are rolled back. The header check only reads, and returns an empty string when
 * it has nothing to report.
 */
#include "FileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace platform::detail {
namespace fs = std::filesystem;

// Whole seconds only, so two calls within one second give the same text; FreeAsideName then tells
// the names apart with "-2", "-3" and so on.
std::string UtcStamp(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

std::string SyncDirectory(const fs::path& dir) {
  // A bare file name has an empty parent path, which stands for the current folder here.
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
  // Links are not followed, so a dangling link still counts as a taken name. A path that cannot be
  // examined counts as absent.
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
  // The main file moves last, so it keeps its old name until its side files have all moved.
  for (const char* suffix : kSqliteSiblingSuffixes) {
    const fs::path from = file.string() + suffix;
    if (!Exists(from)) continue;
    const fs::path to = target.string() + suffix;
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      // The message is built before undo(), whose own renames may overwrite errno.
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

namespace {

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint32_t LittleEndian32(const unsigned char* p) {
  return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
}

}  // namespace

std::string WalHeaderProblem(const fs::path& file) {
  const fs::path wal = file.string() + "-wal";
  std::error_code ec;
  if (!fs::is_regular_file(wal, ec)) return {};
  const uintmax_t size = fs::file_size(wal, ec);
  if (ec || size == 0) return {};

  // The 32-byte header: magic, format version, page size, checkpoint sequence, two salts, and a
  // checksum of the first 24 bytes in the byte order the magic's low bit names.
  constexpr size_t kHeader = 32;
  if (size < kHeader) return "its write-ahead log is " + std::to_string(size) + " bytes, shorter than a log header";
  unsigned char h[kHeader];
  std::FILE* f = std::fopen(wal.c_str(), "rb");
  if (!f) return {};  // unreadable logs are SQLite's to report; this check only looks for damage
  const size_t got = std::fread(h, 1, kHeader, f);
  std::fclose(f);
  if (got != kHeader) return {};

  const uint32_t magic = BigEndian32(h);
  // Masking the low bit accepts both 0x377f0682 and 0x377f0683.
  if ((magic & 0xfffffffeu) != 0x377f0682u) return "its write-ahead log does not start with a log header";
  const uint32_t pageSize = BigEndian32(h + 8);
  // A power of two shares no bits with the number below it: 4096 & 4095 is 0, while 5000 & 4999 is
  // 4992.
  if (BigEndian32(h + 4) != 3007000u || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
    return "its write-ahead log header names an unknown version or page size";
  const bool bigEndian = (magic & 1u) != 0;
  uint32_t s0 = 0, s1 = 0;
  // Each round feeds two words into sums that wrap at 32 bits. Words 1, 2, 3, 4 give s0 = 1, s1 =
  // 3, then s0 = 7, s1 = 14. The order matters, since s1 uses the s0 just updated.
  for (size_t i = 0; i < 24; i += 8) {
    s0 += (bigEndian ? BigEndian32(h + i) : LittleEndian32(h + i)) + s1;
    s1 += (bigEndian ? BigEndian32(h + i + 4) : LittleEndian32(h + i + 4)) + s0;
  }
  // The stored sums are read big-endian whichever order the summed words used.
  if (s0 != BigEndian32(h + 24) || s1 != BigEndian32(h + 28)) return "its write-ahead log header fails its checksum";
  return {};
}

}  // namespace platform::detail

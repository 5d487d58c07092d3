#pragma once
// File-system steps the save store needs beyond what SQLite does itself.

#include <chrono>
#include <filesystem>
#include <string>

namespace platform::detail {

/// The companion files SQLite may keep beside a database; they belong to it and move with it.
inline constexpr const char* kSqliteSiblingSuffixes[] = {"-journal", "-wal", "-shm"};

/// "20261223T045500Z": the UTC time in the basic ISO 8601 form, safe in a file name.
std::string UtcStamp(std::chrono::system_clock::time_point when);

/// Flushes a folder's entries (new, renamed files) to disk, so they survive a power cut too.
/// Returns an empty string on success, else the reason.
std::string SyncDirectory(const std::filesystem::path& dir);

struct MoveAsideResult {
  std::filesystem::path movedTo;  ///< set on success
  std::string error;              ///< set on failure; then nothing was left moved
};

/// Renames `file` to "<name>.corrupt-<UTC stamp>" in the same folder, its SQLite siblings to the
/// same new name plus their suffix (so the pair still opens together), never replacing an
/// existing file: a second move in the same second gets "-2", "-3", ... after the stamp.
/// The siblings go first: a crash half-way leaves the main file where it was, still to be
/// found and moved again, and never a fresh file next to an old write-ahead log.
MoveAsideResult MoveAside(const std::filesystem::path& file, std::chrono::system_clock::time_point now);

/// Why the write-ahead log beside `file` cannot be SQLite's, or empty when there is none, it is
/// empty, or its header is sound. SQLite itself would quietly treat such a log as empty and
/// overwrite it with the next save, so whatever it held would be gone without a word.
/// Frames are not checked: a log whose last frames fail their checksum is what a kill mid-save
/// leaves, and SQLite rightly drops just those.
std::string WalHeaderProblem(const std::filesystem::path& file);

}  // namespace platform::detail

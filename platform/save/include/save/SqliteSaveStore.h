#pragma once
// The save store the game ships with: one SQLite database per save file name, in the player's
// data folder. Every value keeps its type, every Save is durable when it returns ok, and a file
// that turns out to be unreadable is kept aside under a new name before an empty one is started,
// so nothing the player might still get back is ever overwritten.
//
// Not thread-safe: the game calls it from the main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/SaveStore.h"

namespace platform {

/// Receives one complete error line (no trailing newline).
using SaveErrorSink = std::function<void(std::string_view line)>;

/// Writes each line to stderr; the sink used when none is given.
SaveErrorSink StderrSaveErrorSink();

struct SqliteSaveStoreOptions {
  std::filesystem::path directory;           ///< data folder; created on the first save
  std::string defaultFile = "SaveFile.disk";  ///< file used by the default-file conveniences
  /// False skips fsync. Only benchmarks use it, to show what durability costs; a game that
  /// turned it off could lose the last saves, or the whole file, in a power cut.
  bool durable = true;
  SaveErrorSink errorSink;  ///< where unreadable files and open failures are reported; empty = stderr
  /// False keeps the rollback journal instead of a write-ahead log, so that after every commit the
  /// database file alone holds every save (a store that copies the file elsewhere needs that).
  bool writeAheadLog = true;
};

/// Journal settings of an open save file, for diagnostics and tests.
struct SaveFileSettings {
  std::string journalMode;  ///< "wal", or "delete" where the file system has no shared memory
  int synchronous = 0;      ///< SQLite's level: 0 off, 1 normal, 2 full, 3 extra
};

class SqliteSaveStore final : public engine::SaveStore {
 public:
  explicit SqliteSaveStore(std::filesystem::path directory, SaveErrorSink errorSink = {});
  explicit SqliteSaveStore(SqliteSaveStoreOptions options);
  ~SqliteSaveStore() override;

  SqliteSaveStore(const SqliteSaveStore&) = delete;
  SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

  const std::string& DefaultFile() const override;
  bool FileExists(std::string_view file) override;
  engine::SaveResult<std::vector<std::string>> ListKeys(std::string_view file) override;
  engine::SaveResult<engine::SaveValue> Load(std::string_view key, std::string_view file) override;
  engine::SaveStatus Save(std::string_view key, const engine::SaveValue& value, std::string_view file) override;
  bool KeyExists(std::string_view key, std::string_view file) override;
  engine::SaveStatus DeleteKey(std::string_view key, std::string_view file) override;
  engine::SaveStatus SaveAll(const std::vector<engine::SaveWrite>& writes, std::string_view file) override;

  // The default-file conveniences of the interface stay visible beside the overrides.
  using engine::SaveStore::KeyExists;
  using engine::SaveStore::Save;

  /// The data folder this store reads and writes.
  const std::filesystem::path& Directory() const;
  /// Full path of a save file name (no check that the name is valid).
  std::filesystem::path PathOf(std::string_view file) const;

  /// Closes the cached handle of `file`; the next call reopens and re-checks it. Harmless when
  /// the file is not open. Used when the app goes to the background and by tests.
  void Close(std::string_view file);

  /// Journal mode and sync level the store runs `file` with; an error if it does not exist.
  engine::SaveResult<SaveFileSettings> Settings(std::string_view file);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

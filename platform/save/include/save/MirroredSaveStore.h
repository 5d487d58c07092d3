#pragma once
// The SQLite save store for platforms whose files do not outlive the process, such as a browser
// page's in-memory file system: the store works on its files as usual, and after every write it
// copies the whole file into a mirror that does survive (the browser's storage). On first use of
// a file the mirrored copy is put back in place. A save counts as done only once the mirror has
// taken the new file: if the copy fails, Save reports the failure, so no caller is told a value
// is safe while it lives only in memory.
//
// A stored copy that cannot be read back is never overwritten: that file's writes are refused
// from then on (the game still runs on what it holds in memory). A file SQLite sets aside as
// damaged is mirrored under its new name, so it can still be recovered.
//
// Not thread-safe: the game calls it from the main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/SaveStore.h"
#include "save/SqliteSaveStore.h"

namespace platform {

/// Persistent storage of whole files by name.
class SaveMirror {
 public:
  virtual ~SaveMirror() = default;
  /// The bytes stored under `name`; nothing when there are none. Sets `error` (and returns
  /// nothing) when the storage could not be read.
  virtual std::optional<std::string> Read(std::string_view name, std::string& error) = 0;
  /// Stores `bytes` under `name`, replacing what was there. False with a reason when they did
  /// not reach the storage.
  virtual bool Write(std::string_view name, std::string_view bytes, std::string& error) = 0;
};

class MirroredSaveStore final : public engine::SaveStore {
 public:
  /// `options.directory` is where the working files live; the journal is kept in rollback mode
  /// so that file alone holds every commit. `mirror` must outlive the store.
  MirroredSaveStore(SqliteSaveStoreOptions options, SaveMirror& mirror);
  ~MirroredSaveStore() override;
  MirroredSaveStore(const MirroredSaveStore&) = delete;
  MirroredSaveStore& operator=(const MirroredSaveStore&) = delete;

  const std::string& DefaultFile() const override;
  bool FileExists(std::string_view file) override;
  engine::SaveResult<std::vector<std::string>> ListKeys(std::string_view file) override;
  engine::SaveResult<engine::SaveValue> Load(std::string_view key, std::string_view file) override;
  engine::SaveStatus Save(std::string_view key, const engine::SaveValue& value, std::string_view file) override;
  bool KeyExists(std::string_view key, std::string_view file) override;
  engine::SaveStatus DeleteKey(std::string_view key, std::string_view file) override;
  engine::SaveStatus SaveAll(const std::vector<engine::SaveWrite>& writes, std::string_view file) override;

  using engine::SaveStore::KeyExists;
  using engine::SaveStore::Save;

  /// Writes (saves and deletions) the mirror has taken since the store was made.
  int keptWrites() const;
  /// False when the latest write stayed in the working copy only.
  bool lastWriteKept() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

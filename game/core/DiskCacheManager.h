#pragma once
// The in-memory copy of the save file. Read once when created; every later read is answered from
// memory and every write goes to memory and straight through to the file.
//
// A save file that exists but cannot be read right now (another process holds a lock on it, the
// disk is full, the folder cannot be reached) is never written over: until the cache has read it,
// saves stay in memory and are owed to the file, and every save (and a load now and then) tries
// the read again. When the read succeeds the two are merged: rows the game did not save meanwhile
// come from the file, and what it saved is written. One exception keeps a default from replacing
// real progress: a key the game read while the file was unread (and so got a default) and that
// the file turns out to hold keeps the file's value, and a save of it is refused until the game
// reads it again. Writes that fail are owed too and retried with the next save. SaveBlocked()
// tells the game when progress is not reaching the file.
//
// Saves that only make sense together (a price and what it bought, a stage and the coins won on
// it) are made inside a SaveBatch: they reach the file as one unit when the batch ends, so a kill
// or a failure leaves the file with all of them or none. Reads see them at once. Whatever is owed
// (a batch that could not be written, saves made while the file was unread) is written as one
// unit too once the file can take it.

#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/SaveStore.h"
#include "game/core/SingletonPersistent.h"

namespace game {

class DiskCacheManager : public SingletonPersistent<DiskCacheManager> {
 public:
  std::string saveFileName = "SaveFile.disk";
  /// Seconds between two attempts of Load and KeyExists to read a save file that could not be
  /// read (each Save tries every time). An attempt on a locked file waits for the lock a while.
  float readRetrySeconds = 10.0f;

  void Awake() override;

  /// While one lives, saves and deletions wait in memory; when the outermost ends they are
  /// written as one unit (the transient-fault rules hold: a file not yet read gets nothing, and
  /// a failed write stays owed). A null cache makes it do nothing.
  class SaveBatch {
   public:
    explicit SaveBatch(DiskCacheManager* cache);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

   private:
    DiskCacheManager* cache_;
  };

  /// The cached value of `key`, or `defaultValue` when absent or stored with another type.
  template <class T>
  T Load(std::string_view key, T defaultValue);
  std::string Load(std::string_view key, const char* defaultValue) { return Load<std::string>(key, defaultValue); }
  /// Stores in memory and writes through to the file.
  template <class T>
  void Save(std::string_view key, T value) { SaveValue(key, engine::SaveValue(std::move(value))); }
  void Save(std::string_view key, const char* value) { SaveValue(key, engine::SaveValue(std::string(value))); }
  /// Whether the in-memory table holds `key` (the file is not consulted, unless it still has to be read).
  bool KeyExists(std::string_view key);
  void DeleteKey(std::string_view key);
  /// Reads every key of the save file into memory; run once by Awake.
  void LoadCache();

  bool isInitialized() const { return isInitialized_; }
  size_t cacheSize() const { return cache_.size(); }

  /// True while progress cannot reach the save file: it could not be read yet, or a write failed
  /// and is owed. The game shows "progress can't be saved right now" while it holds.
  bool SaveBlocked() const { return isInitialized_ && (!fileRead_ || !owed_.empty()); }
  /// Why saving is blocked (the store's message), or empty.
  const std::string& SaveBlockedReason() const { return blockedReason_; }

 private:
  using Clock = std::chrono::steady_clock;

  void SaveValue(std::string_view key, engine::SaveValue value);
  engine::SaveStore* Store() const;
  template <class T>
  static const char* TypeName();

  // Before a read of `key` is answered from memory: retries an unread file when due, and notes
  // what the game learns about the key.
  void BeforeRead(std::string_view key);
  // Reads the file (first: the boot read, with its own log lines), merges it into memory and
  // writes what is owed, `flushFirst` first. False when the file could not be read.
  bool TryRead(bool first, std::string_view flushFirst);
  // Writes the owed keys, `first` before the rest; stops at the first failure.
  void Flush(std::string_view first);
  void Owe(std::string_view key);
  // After a save or deletion in memory: writes what is owed, unless a batch holds it back.
  void WriteOwed(std::string_view key);
  void EndBatch();
  void Blocked(const std::string& reason);
  void Unblocked();

  // Hashed with lookups by string_view, so a per-frame Load neither allocates nor walks a tree.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;
  std::unordered_map<std::string, engine::SaveValue, KeyHash, std::equal_to<>> cache_;
  bool isInitialized_ = false;
  bool fileRead_ = false;           // the file's rows are in memory (or there is no file)
  std::vector<std::string> owed_;   // saved or deleted in memory, not yet in the file; oldest first
  KeySet guessed_;                  // read while the file was unread, and absent from memory then
  KeySet stale_;                    // guessed, and the file held it: the game's copy is a default
  Clock::time_point nextReadAttempt_{};
  int batchDepth_ = 0;              // SaveBatch scopes open
  std::string blockedReason_;
};

template <class T>
const char* DiskCacheManager::TypeName() {
  if constexpr (std::is_same_v<T, int32_t>) return "Int32";
  else if constexpr (std::is_same_v<T, float>) return "Single";
  else if constexpr (std::is_same_v<T, bool>) return "Boolean";
  else return "String";
}

template <class T>
T DiskCacheManager::Load(std::string_view key, T defaultValue) {
  static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                std::is_same_v<T, std::string>, "save values are int32, float, bool or text");
  if (!isInitialized_) {
    engine::Log::Warning("DiskCacheManager not initialized, loading directly from disk");
    engine::SaveStore* store = Store();
    return store ? store->LoadOr<T>(key, std::move(defaultValue)) : defaultValue;
  }
  if (!fileRead_ || !stale_.empty()) BeforeRead(key);
  auto it = cache_.find(key);
  if (it == cache_.end()) return defaultValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  engine::Log::Error("Type mismatch for key '" + std::string(key) + "'. Expected " + TypeName<T>() + ", got " +
                     std::string(engine::SaveValueTypeName(it->second)));
  return defaultValue;
}

/// A scene component that makes sure the cache exists when its scene starts.
class DiskCacheInitializer : public engine::Behaviour<DiskCacheInitializer> {
 public:
  void Awake() override { (void)DiskCacheManager::Instance(); }
};

}  // namespace game

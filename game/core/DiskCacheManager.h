#pragma once
// The in-memory copy of the save file. Read once when created; every later read is answered from
// memory and every write goes to memory and straight through to the file.

#include <string>
#include <unordered_map>
#include <string>
#include <string_view>

#include "engine/SaveStore.h"
#include "game/core/SingletonPersistent.h"

namespace game {

class DiskCacheManager : public SingletonPersistent<DiskCacheManager> {
 public:
  std::string saveFileName = "SaveFile.disk";

  void Awake() override;

  /// The cached value of `key`, or `defaultValue` when absent or stored with another type.
  template <class T>
  T Load(std::string_view key, T defaultValue);
  std::string Load(std::string_view key, const char* defaultValue) { return Load<std::string>(key, defaultValue); }
  /// Stores in memory and writes through to the file.
  template <class T>
  void Save(std::string_view key, T value) { SaveValue(key, engine::SaveValue(std::move(value))); }
  void Save(std::string_view key, const char* value) { SaveValue(key, engine::SaveValue(std::string(value))); }
  /// Whether the in-memory table holds `key` (the file is not consulted).
  bool KeyExists(std::string_view key) const { return cache_.find(key) != cache_.end(); }
  void DeleteKey(std::string_view key);
  /// Reads every key of the save file into memory; run once by Awake.
  void LoadCache();

  bool isInitialized() const { return isInitialized_; }
  size_t cacheSize() const { return cache_.size(); }

 private:
  void SaveValue(std::string_view key, engine::SaveValue value);
  engine::SaveStore* Store() const;
  template <class T>
  static const char* TypeName();

  // Hashed with lookups by string_view, so a per-frame Load neither allocates nor walks a tree.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, engine::SaveValue, KeyHash, std::equal_to<>> cache_;
  bool isInitialized_ = false;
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

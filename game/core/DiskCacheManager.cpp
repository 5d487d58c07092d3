#include "game/core/DiskCacheManager.h"

namespace game {

engine::SaveStore* DiskCacheManager::Store() const {
  engine::SaveStore* store = world().saveStore;
  if (!store) engine::Log::Error("DiskCacheManager: no save store is set up; progress will not be kept");
  return store;
}

void DiskCacheManager::Awake() {
  if (!AwakeSingleton()) return;
  LoadCache();
}

void DiskCacheManager::LoadCache() {
  cache_.clear();
  engine::SaveStore* store = Store();
  if (store && store->FileExists(saveFileName)) {
    std::string error;
    auto keys = store->ListKeys(saveFileName);
    if (!keys.ok()) {
      error = keys.error;
    } else {
      for (const std::string& key : *keys.value) {
        auto value = store->Load(key, saveFileName);
        if (!value.ok()) {
          error = value.error;
          break;
        }
        cache_.insert_or_assign(key, std::move(*value.value));
      }
    }
    if (error.empty()) {
      isInitialized_ = true;
      engine::Log::Info("DiskCacheManager initialized with " + std::to_string(cache_.size()) + " keys");
      return;
    }
    engine::Log::Error("Failed to load Disk cache: " + error);
    cache_.clear();
  } else {
    engine::Log::Info("Disk file not found, initializing empty cache");
  }
  isInitialized_ = true;
}

void DiskCacheManager::SaveValue(std::string_view key, engine::SaveValue value) {
  const std::string keyText(key);
  engine::SaveStore* store = Store();
  if (!isInitialized_) {
    engine::Log::Warning("DiskCacheManager not initialized yet, saving key '" + keyText + "' directly to disk");
    if (store) {
      // A failure here would go unseen by the caller; say so in the log rather than drop it quietly.
      if (engine::SaveStatus s = store->Save(key, value, saveFileName); !s.ok())
        engine::Log::Error("DiskCacheManager: Failed to save key '" + keyText + "': " + s.error);
    }
    return;
  }
  const std::string text = engine::SaveValueText(value);
  cache_.insert_or_assign(keyText, value);
  if (!store) return;
  engine::SaveStatus s = store->Save(key, value, saveFileName);
  if (s.ok()) {
    engine::Log::Info("DiskCacheManager: Saved key '" + keyText + "' with value '" + text + "'");
  } else {
    engine::Log::Error("DiskCacheManager: Failed to save key '" + keyText + "': " + s.error);
  }
}

void DiskCacheManager::DeleteKey(std::string_view key) {
  if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
  engine::SaveStore* store = Store();
  if (store && store->KeyExists(key, saveFileName)) {
    if (engine::SaveStatus s = store->DeleteKey(key, saveFileName); !s.ok())
      engine::Log::Error("DiskCacheManager: Failed to delete key '" + std::string(key) + "': " + s.error);
  }
}

}  // namespace game

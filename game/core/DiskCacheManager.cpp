#include "game/core/DiskCacheManager.h"

#include <algorithm>
#include <utility>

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
  owed_.clear();
  guessed_.clear();
  stale_.clear();
  fileRead_ = false;
  TryRead(true, {});
  isInitialized_ = true;
}

bool DiskCacheManager::TryRead(bool first, std::string_view flushFirst) {
  // Clamped so a silly setting neither overflows the clock nor retries on every call by accident.
  const double wait = std::clamp(static_cast<double>(readRetrySeconds), 0.0, 1e6);
  nextReadAttempt_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
  engine::SaveStore* store = Store();
  std::vector<std::pair<std::string, engine::SaveValue>> rows;
  const bool exists = store && store->FileExists(saveFileName);
  if (exists) {
    std::string error;
    auto keys = store->ListKeys(saveFileName);
    if (!keys.ok()) {
      error = keys.error;
    } else {
      rows.reserve(keys.value->size());
      for (const std::string& key : *keys.value) {
        auto value = store->Load(key, saveFileName);
        if (!value.ok()) {
          error = value.error;
          break;
        }
        rows.emplace_back(key, std::move(*value.value));
      }
    }
    if (!error.empty()) {
      // The file is there and may hold real progress: nothing is written to it until it has
      // been read, so a passing fault (a lock, a full disk) cannot cost the player anything.
      if (first) engine::Log::Error("Failed to load Disk cache: " + error);
      Blocked(error);
      return false;
    }
  } else if (first) {
    engine::Log::Info("Disk file not found, initializing empty cache");
  }

  size_t kept = 0;
  for (auto& [key, value] : rows) {
    auto owedAt = std::find(owed_.begin(), owed_.end(), key);
    if (guessed_.find(key) != guessed_.end()) {
      // The game read this key while the file was unread and got a default; the file holds the
      // real value. A save the game made meanwhile was built on that default, so the file wins.
      stale_.insert(key);
      if (owedAt != owed_.end()) {
        owed_.erase(owedAt);
        owedAt = owed_.end();
        ++kept;
        engine::Log::Warning("DiskCacheManager: Kept key '" + key +
                             "' as the save file holds it; the value saved meanwhile was built on a default");
      }
    }
    if (owedAt == owed_.end()) cache_.insert_or_assign(std::move(key), std::move(value));
  }
  guessed_.clear();
  fileRead_ = true;
  if (first) {
    if (exists) engine::Log::Info("DiskCacheManager initialized with " + std::to_string(cache_.size()) + " keys");
  } else {
    engine::Log::Info("DiskCacheManager: read the save file on a retry (" + std::to_string(rows.size()) +
                      " keys); writing " + std::to_string(owed_.size()) + " saved meanwhile, keeping " +
                      std::to_string(kept) + " from the file");
  }
  Flush(flushFirst);
  return true;
}

void DiskCacheManager::BeforeRead(std::string_view key) {
  if (!fileRead_ && Clock::now() >= nextReadAttempt_) TryRead(false, {});
  if (!fileRead_) {
    // Absent from memory and not by the game's own delete: the answer is a default.
    if (cache_.find(key) == cache_.end() && guessed_.find(key) == guessed_.end() &&
        std::find(owed_.begin(), owed_.end(), key) == owed_.end())
      guessed_.emplace(key);
    return;
  }
  // The game now reads the file's value, so its next save of the key is built on it.
  if (auto it = stale_.find(key); it != stale_.end()) stale_.erase(it);
}

void DiskCacheManager::Owe(std::string_view key) {
  if (std::find(owed_.begin(), owed_.end(), key) == owed_.end()) owed_.emplace_back(key);
}

void DiskCacheManager::Flush(std::string_view first) {
  // A batch still open (a read retried inside it reaches here) is written when it ends, whole.
  if (batchDepth_ > 0) return;
  engine::SaveStore* store = Store();
  if (!store) {
    if (!owed_.empty()) Blocked("no save store is set up");
    return;
  }
  if (owed_.empty()) {
    Unblocked();
    return;
  }
  // The key being saved now goes first, so a failure is reported under the key the caller saved.
  if (auto it = std::find(owed_.begin(), owed_.end(), first); it != owed_.end() && it != owed_.begin())
    std::rotate(owed_.begin(), it, it + 1);
  const std::string& lead = owed_.front();
  const auto leadValue = cache_.find(lead);
  engine::SaveStatus s;
  if (owed_.size() == 1) {
    s = leadValue != cache_.end() ? store->Save(lead, leadValue->second, saveFileName) : store->DeleteKey(lead, saveFileName);
  } else {
    // Everything owed goes as one unit: it may hold a batch, which must not land half-written.
    std::vector<engine::SaveWrite> writes;
    writes.reserve(owed_.size());
    for (const std::string& key : owed_) {
      auto value = cache_.find(key);
      writes.push_back({key, value != cache_.end() ? std::optional<engine::SaveValue>(value->second) : std::nullopt});
    }
    s = store->SaveAll(writes, saveFileName);
  }
  if (!s.ok()) {
    engine::Log::Error("DiskCacheManager: Failed to " + std::string(leadValue != cache_.end() ? "save" : "delete") +
                       " key '" + lead + "': " + s.error);
    Blocked(s.error);
    return;
  }
  for (const std::string& key : owed_)
    if (auto value = cache_.find(key); value != cache_.end())
      engine::Log::Info("DiskCacheManager: Saved key '" + key + "' with value '" + engine::SaveValueText(value->second) +
                        "'");
  owed_.clear();
  Unblocked();
}

DiskCacheManager::SaveBatch::SaveBatch(DiskCacheManager* cache) : cache_(cache) {
  if (cache_) ++cache_->batchDepth_;
}

DiskCacheManager::SaveBatch::~SaveBatch() {
  if (cache_) cache_->EndBatch();
}

void DiskCacheManager::EndBatch() {
  if (--batchDepth_ > 0 || owed_.empty()) return;
  if (fileRead_) {
    Flush({});
  } else if (!TryRead(false, {})) {
    engine::Log::Warning("DiskCacheManager: Kept " + std::to_string(owed_.size()) +
                         " keys in memory; the save file could not be read, so nothing is written to it yet");
  }
}

void DiskCacheManager::WriteOwed(std::string_view key) {
  if (batchDepth_ > 0) return;
  if (fileRead_) {
    Flush(key);
  } else if (!TryRead(false, key)) {
    engine::Log::Warning("DiskCacheManager: Kept key '" + std::string(key) +
                         "' in memory; the save file could not be read, so nothing is written to it yet");
  }
}

void DiskCacheManager::Blocked(const std::string& reason) {
  if (blockedReason_.empty())
    engine::Log::Warning("DiskCacheManager: progress can't be saved right now (" + reason +
                         "); it is kept in memory and saved when the file can be written");
  blockedReason_ = reason.empty() ? "unknown error" : reason;
}

void DiskCacheManager::Unblocked() {
  if (blockedReason_.empty()) return;
  blockedReason_.clear();
  engine::Log::Info("DiskCacheManager: progress is saved again");
}

void DiskCacheManager::SaveValue(std::string_view key, engine::SaveValue value) {
  const std::string keyText(key);
  if (!isInitialized_) {
    engine::Log::Warning("DiskCacheManager not initialized yet, saving key '" + keyText + "' directly to disk");
    if (engine::SaveStore* store = Store()) {
      // A failure here would go unseen by the caller; say so in the log rather than drop it quietly.
      if (engine::SaveStatus s = store->Save(key, value, saveFileName); !s.ok())
        engine::Log::Error("DiskCacheManager: Failed to save key '" + keyText + "': " + s.error);
    }
    return;
  }
  if (stale_.find(key) != stale_.end()) {
    engine::Log::Warning("DiskCacheManager: Kept key '" + keyText +
                         "' as the save file holds it; the game has not read it since the file could be read");
    return;
  }
  cache_.insert_or_assign(keyText, std::move(value));
  Owe(key);
  WriteOwed(key);
}

bool DiskCacheManager::KeyExists(std::string_view key) {
  if (isInitialized_ && (!fileRead_ || !stale_.empty())) BeforeRead(key);
  return cache_.find(key) != cache_.end();
}

void DiskCacheManager::DeleteKey(std::string_view key) {
  if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
  if (auto it = stale_.find(key); it != stale_.end()) stale_.erase(it);
  if (!isInitialized_) {
    engine::SaveStore* store = Store();
    if (store && store->KeyExists(key, saveFileName)) {
      if (engine::SaveStatus s = store->DeleteKey(key, saveFileName); !s.ok())
        engine::Log::Error("DiskCacheManager: Failed to delete key '" + std::string(key) + "': " + s.error);
    }
    return;
  }
  Owe(key);
  if (batchDepth_ > 0) return;
  if (fileRead_)
    Flush(key);
  else
    TryRead(false, key);
}

}  // namespace game

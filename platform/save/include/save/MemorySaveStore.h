#pragma once
// An in-memory SaveStore for tests of the layers above the store. It behaves like the SQLite
// store (types kept, keys listed in order, a file exists once something was saved to it) and can
// be told to fail, so a caller's failure paths can be exercised without a broken disk.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/SaveStore.h"

namespace platform {

class MemorySaveStore final : public engine::SaveStore {
 public:
  explicit MemorySaveStore(std::string defaultFile = "SaveFile.disk") : defaultFile_(std::move(defaultFile)) {}

  /// While set, Save and DeleteKey fail with this message and change nothing.
  void FailWrites(std::optional<std::string> message) { writeFailure_ = std::move(message); }
  /// While set, Load and ListKeys fail with this message (an unreadable file).
  void FailReads(std::optional<std::string> message) { readFailure_ = std::move(message); }

  /// Number of Save and SaveAll calls, failed ones included.
  int SaveCalls() const { return saveCalls_; }

  const std::string& DefaultFile() const override { return defaultFile_; }

  bool FileExists(std::string_view file) override { return files_.find(file) != files_.end(); }

  engine::SaveResult<std::vector<std::string>> ListKeys(std::string_view file) override {
    if (readFailure_) return {std::nullopt, *readFailure_};
    std::vector<std::string> keys;
    if (const Keys* k = Find(file))
      for (const auto& entry : *k) keys.push_back(entry.first);
    return {std::move(keys), {}};
  }

  engine::SaveResult<engine::SaveValue> Load(std::string_view key, std::string_view file) override {
    if (readFailure_) return {std::nullopt, *readFailure_};
    if (const Keys* k = Find(file))
      if (auto it = k->find(key); it != k->end()) return {it->second, {}};
    return {std::nullopt, "no key '" + std::string(key) + "' in save file '" + std::string(file) + "'"};
  }

  engine::SaveStatus Save(std::string_view key, const engine::SaveValue& value, std::string_view file) override {
    ++saveCalls_;
    if (writeFailure_) return engine::SaveStatus::Fail(*writeFailure_);
    Keys& k = files_[std::string(file)];
    if (auto it = k.find(key); it != k.end())
      it->second = value;
    else
      k.emplace(std::string(key), value);
    return engine::SaveStatus::Ok();
  }

  engine::SaveStatus SaveAll(const std::vector<engine::SaveWrite>& writes, std::string_view file) override {
    ++saveCalls_;
    ++saveAllCalls_;
    if (writeFailure_) return engine::SaveStatus::Fail(*writeFailure_);
    const bool saves = std::any_of(writes.begin(), writes.end(), [](const engine::SaveWrite& w) { return w.value.has_value(); });
    if (!saves && !FileExists(file)) return engine::SaveStatus::Ok();
    Keys& k = files_[std::string(file)];
    for (const engine::SaveWrite& w : writes) {
      if (!w.value) {
        if (auto it = k.find(w.key); it != k.end()) k.erase(it);
      } else if (auto it = k.find(w.key); it != k.end()) {
        it->second = *w.value;
      } else {
        k.emplace(w.key, *w.value);
      }
    }
    return engine::SaveStatus::Ok();
  }

  /// Number of SaveAll calls, failed ones included.
  int SaveAllCalls() const { return saveAllCalls_; }

  bool KeyExists(std::string_view key, std::string_view file) override {
    const Keys* k = Find(file);
    return k && k->find(key) != k->end();
  }

  engine::SaveStatus DeleteKey(std::string_view key, std::string_view file) override {
    if (writeFailure_) return engine::SaveStatus::Fail(*writeFailure_);
    if (auto f = files_.find(file); f != files_.end())
      if (auto it = f->second.find(key); it != f->second.end()) f->second.erase(it);
    return engine::SaveStatus::Ok();
  }

  using engine::SaveStore::KeyExists;
  using engine::SaveStore::Save;

 private:
  using Keys = std::map<std::string, engine::SaveValue, std::less<>>;

  const Keys* Find(std::string_view file) const {
    auto it = files_.find(file);
    return it == files_.end() ? nullptr : &it->second;
  }

  std::string defaultFile_;
  std::map<std::string, Keys, std::less<>> files_;
  std::optional<std::string> writeFailure_;
  std::optional<std::string> readFailure_;
  int saveCalls_ = 0;
  int saveAllCalls_ = 0;
};

}  // namespace platform

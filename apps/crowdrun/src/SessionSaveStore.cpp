/*
 * Keeps a list of key/value pairs in memory in front of another store, consulted only for the
 * default file. Reads try the list first and fall through to the inner store. Saves and deletes
 * drop the matching entry before they reach the inner store, so it stops masking that key.
 */
#include "SessionSaveStore.h"

#include <algorithm>

namespace crowdrun {

void SessionSaveStore::Override(std::string key, engine::SaveValue value) {
  // Leaves at most one entry per key, and must run before `key` is moved from.
  Forget(key, DefaultFile());
  overrides_.emplace_back(std::move(key), std::move(value));
}

// The pointer aims into `overrides_`, so it holds only until the list next changes.
const engine::SaveValue* SessionSaveStore::Find(std::string_view key, std::string_view file) const {
  if (file != DefaultFile()) return nullptr;
  for (const auto& [k, v] : overrides_)
    if (k == key) return &v;
  return nullptr;
}

void SessionSaveStore::Forget(std::string_view key, std::string_view file) {
  if (file != DefaultFile()) return;
  std::erase_if(overrides_, [key](const auto& entry) { return entry.first == key; });
}

bool SessionSaveStore::FileExists(std::string_view file) {
  return inner_.FileExists(file) || (file == DefaultFile() && !overrides_.empty());
}

engine::SaveResult<std::vector<std::string>> SessionSaveStore::ListKeys(std::string_view file) {
  engine::SaveResult<std::vector<std::string>> keys = inner_.ListKeys(file);
  if (file != DefaultFile()) return keys;
  if (!keys.ok()) {
    // A file that does not exist yet lists nothing; one that cannot be read stays an error.
    if (inner_.FileExists(file)) return keys;
    // Gives the loop below an empty list to append to.
    keys.value.emplace();
    keys.error.clear();
  }
  // Inner keys {stage, coins} with overrides {stage, units} list as stage, coins, units.
  for (const auto& [k, v] : overrides_)
    if (std::find(keys.value->begin(), keys.value->end(), k) == keys.value->end()) keys.value->push_back(k);
  return keys;
}

engine::SaveResult<engine::SaveValue> SessionSaveStore::Load(std::string_view key, std::string_view file) {
  if (const engine::SaveValue* v = Find(key, file)) return {*v, {}};
  return inner_.Load(key, file);
}

engine::SaveStatus SessionSaveStore::Save(std::string_view key, const engine::SaveValue& value, std::string_view file) {
  Forget(key, file);
  return inner_.Save(key, value, file);
}

bool SessionSaveStore::KeyExists(std::string_view key, std::string_view file) {
  return Find(key, file) != nullptr || inner_.KeyExists(key, file);
}

engine::SaveStatus SessionSaveStore::DeleteKey(std::string_view key, std::string_view file) {
  // Otherwise Load and KeyExists would still find the deleted key.
  Forget(key, file);
  return inner_.DeleteKey(key, file);
}

engine::SaveStatus SessionSaveStore::SaveAll(const std::vector<engine::SaveWrite>& writes, std::string_view file) {
  // Overrides for keys outside the batch stay in force.
  for (const engine::SaveWrite& w : writes) Forget(w.key, file);
  return inner_.SaveAll(writes, file);
}

}  // namespace crowdrun

#pragma once
// The player's save store with a few values given for this session only (a command line's
// --units or --stage): reads of those keys in the default file answer the given value, and
// nothing is written for them until the game itself saves one (an upgrade, a finished stage);
// from then on that key is the store's again. Everything else passes straight through.

#include <string>
#include <utility>
#include <vector>

#include "engine/SaveStore.h"

namespace crowdrun {

class SessionSaveStore final : public engine::SaveStore {
 public:
  explicit SessionSaveStore(engine::SaveStore& inner) : inner_(inner) {}

  /// `key` in the default file reads as `value` for this session.
  void Override(std::string key, engine::SaveValue value);

  const std::string& DefaultFile() const override { return inner_.DefaultFile(); }
  bool FileExists(std::string_view file) override;
  engine::SaveResult<std::vector<std::string>> ListKeys(std::string_view file) override;
  engine::SaveResult<engine::SaveValue> Load(std::string_view key, std::string_view file) override;
  engine::SaveStatus Save(std::string_view key, const engine::SaveValue& value, std::string_view file) override;
  bool KeyExists(std::string_view key, std::string_view file) override;
  engine::SaveStatus DeleteKey(std::string_view key, std::string_view file) override;
  engine::SaveStatus SaveAll(const std::vector<engine::SaveWrite>& writes, std::string_view file) override;

 private:
  const engine::SaveValue* Find(std::string_view key, std::string_view file) const;
  void Forget(std::string_view key, std::string_view file);

  engine::SaveStore& inner_;
  std::vector<std::pair<std::string, engine::SaveValue>> overrides_;
};

}  // namespace crowdrun

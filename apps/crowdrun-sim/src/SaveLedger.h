#pragma once
// crowdrun-sim --ledger FILE: every write the game makes to its save, one line each, appended to
// FILE *before* the write reaches the store, and a line at the start of each campaign run with the
// coins laid on its road. A process killed at any moment leaves a ledger whose lines are every
// write that may be on disk: all but the last are, the last may be. The kill test replays it to
// check every state the save could have been left in.
//
// Lines, tab-separated, values in the store's text form (SaveValueText; tabs, newlines and
// backslashes in text escaped as \t, \n and \\):
//   save    FILE  KEY  TYPE  VALUE
//   delete  FILE  KEY
//   road    RUN   STAGE  COINS
//   group   FILE  COUNT        (the COUNT save/delete lines after it reach the store as one unit)

#include <string>
#include <string_view>
#include <vector>

#include "engine/SaveStore.h"

namespace sim {

class SaveLedger final : public engine::SaveStore {
 public:
  /// Appends to `path` (created if missing); ok() is false with `error()` when it cannot be opened.
  SaveLedger(engine::SaveStore& inner, const std::string& path);
  ~SaveLedger() override;
  SaveLedger(const SaveLedger&) = delete;
  SaveLedger& operator=(const SaveLedger&) = delete;

  bool ok() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

  /// The line for a campaign run whose road is laid out.
  void Road(int run, int stage, int coins);

  const std::string& DefaultFile() const override { return inner_.DefaultFile(); }
  bool FileExists(std::string_view file) override { return inner_.FileExists(file); }
  engine::SaveResult<std::vector<std::string>> ListKeys(std::string_view file) override { return inner_.ListKeys(file); }
  engine::SaveResult<engine::SaveValue> Load(std::string_view key, std::string_view file) override {
    return inner_.Load(key, file);
  }
  engine::SaveStatus Save(std::string_view key, const engine::SaveValue& value, std::string_view file) override;
  bool KeyExists(std::string_view key, std::string_view file) override { return inner_.KeyExists(key, file); }
  engine::SaveStatus DeleteKey(std::string_view key, std::string_view file) override;
  engine::SaveStatus SaveAll(const std::vector<engine::SaveWrite>& writes, std::string_view file) override;

  using engine::SaveStore::KeyExists;
  using engine::SaveStore::Save;

  /// `text` with tabs, newlines and backslashes escaped, as the ledger writes it.
  static std::string Escaped(std::string_view text);

 private:
  void Append(const std::string& line);
  static std::string SaveLine(std::string_view key, const engine::SaveValue& value, std::string_view file);
  static std::string DeleteLine(std::string_view key, std::string_view file);

  engine::SaveStore& inner_;
  int fd_ = -1;
  std::string error_;
};

}  // namespace sim

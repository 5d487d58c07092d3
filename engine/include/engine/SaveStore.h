#pragma once
// The key-value save store the game's progress lives in. The engine only knows this interface;
// platform/save implements it on SQLite and tests may use MemorySaveStore.
//
// Every operation reports failure through its return value, never by throwing: a save file that
// cannot be written must not take the running game down with it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// A stored value keeps the type it was saved with: int32, float32, bool or text.
using SaveValue = std::variant<int32_t, float, bool, std::string>;

/// Name of the value's type as the save cache reports it in mismatch messages ("Int32", "Single", "Boolean", "String").
std::string_view SaveValueTypeName(const SaveValue& value);

/// Text form of a value for log lines ("5", "0.5", "True", "abc").
std::string SaveValueText(const SaveValue& value);

/// Outcome of a store operation: ok, or an error message for the log.
struct SaveStatus {
  std::string error;  ///< empty when the operation succeeded
  bool ok() const { return error.empty(); }
  static SaveStatus Ok() { return {}; }
  static SaveStatus Fail(std::string message) { return {message.empty() ? "unknown error" : std::move(message)}; }
};

/// One write of a group handed to SaveStore::SaveAll: `value` saved under `key`, or the key
/// deleted when there is no value.
struct SaveWrite {
  std::string key;
  std::optional<SaveValue> value;
};

/// A value or an error message.
template <class T>
struct SaveResult {
  std::optional<T> value;
  std::string error;
  bool ok() const { return value.has_value(); }
};

class SaveStore {
 public:
  virtual ~SaveStore() = default;

  /// The file used when no file is named: "SaveFile.disk" unless configured otherwise.
  virtual const std::string& DefaultFile() const = 0;

  /// True exactly when the file was written before.
  virtual bool FileExists(std::string_view file) = 0;
  /// Every key in the file, in a stable order.
  virtual SaveResult<std::vector<std::string>> ListKeys(std::string_view file) = 0;
  /// The value with the type it was saved with; an error when the key is absent or unreadable.
  virtual SaveResult<SaveValue> Load(std::string_view key, std::string_view file) = 0;
  /// Durable when it returns ok: a later crash or power cut does not lose it.
  virtual SaveStatus Save(std::string_view key, const SaveValue& value, std::string_view file) = 0;
  virtual bool KeyExists(std::string_view key, std::string_view file) = 0;
  virtual SaveStatus DeleteKey(std::string_view key, std::string_view file) = 0;
  /// Every write of `writes`, in order, as one unit: when it returns ok all are durable, and a
  /// failure, a crash or a power cut leaves the file with none of them. Writes that only make
  /// sense together (a price paid and what it bought) go through here. Every store implements
  /// it, so a store that wraps another cannot split a group by accident.
  virtual SaveStatus SaveAll(const std::vector<SaveWrite>& writes, std::string_view file) = 0;

  // Default-file conveniences used by callers that bypass the cache.
  bool KeyExists(std::string_view key) { return KeyExists(key, DefaultFile()); }
  SaveStatus Save(std::string_view key, const SaveValue& value) { return Save(key, value, DefaultFile()); }

  /// Typed load from the default file: `fallback` when the key is absent, unreadable or of another type.
  template <class T>
  T LoadOr(std::string_view key, T fallback) {
    SaveResult<SaveValue> r = Load(key, DefaultFile());
    if (!r.ok()) return fallback;
    if (const T* v = std::get_if<T>(&*r.value)) return *v;
    return fallback;
  }
};

}  // namespace engine

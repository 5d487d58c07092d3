#pragma once
// One open save file: the SQLite handle, its checks at open and its cached statements.
// Internal to platform/save; nothing above the platform layer sees SQLite.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

namespace platform::detail {

/// Resets a cached statement when its use ends, so the next use starts clean and the read
/// snapshot it holds is released even on an early return.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

enum class OpenFailure {
  kNone,
  kUnreadable,  ///< the file's content is bad: not a database, another layout, damaged pages
  kError,       ///< the disk, permissions or a lock got in the way; the file may be fine
};

/// The stored type names, indexed like engine::SaveValue's alternatives.
inline constexpr const char* kTypeNames[] = {"int32", "float32", "bool", "text"};

/// A row is well formed when its value has the representation its type name promises.
/// Used both as the table's CHECK constraint and to scan a file when it is opened.
inline constexpr const char* kWellFormedRow =
    "(type = 'int32' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    " OR (type = 'float32' AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)"
    " OR (type = 'bool' AND typeof(value) = 'integer' AND value IN (0, 1))"
    " OR (type = 'text' AND typeof(value) = 'text')";

class SaveDatabase {
 public:
  struct OpenResult {
    std::unique_ptr<SaveDatabase> db;
    OpenFailure failure = OpenFailure::kNone;
    std::string reason;
  };

  /// Opens or creates the file at `path` and checks it before anything is written to it.
  /// `durable` false turns fsync off (benchmarks only); `writeAheadLog` false keeps the rollback
  /// journal, so the main file holds every commit.
  static OpenResult Open(const std::filesystem::path& path, bool durable, bool writeAheadLog = true);

  ~SaveDatabase();
  SaveDatabase(const SaveDatabase&) = delete;
  SaveDatabase& operator=(const SaveDatabase&) = delete;

  sqlite3* handle() const { return db_; }
  sqlite3_stmt* selectValue() const { return stmts_[0]; }  ///< ?1 key -> type, value
  sqlite3_stmt* selectKey() const { return stmts_[1]; }    ///< ?1 key -> a row when present
  sqlite3_stmt* selectKeys() const { return stmts_[2]; }   ///< every key, in byte order
  sqlite3_stmt* upsert() const { return stmts_[3]; }       ///< ?1 key, ?2 type, ?3 value
  sqlite3_stmt* erase() const { return stmts_[4]; }        ///< ?1 key

  /// SQLite's message for the last failure on this handle, with its result code.
  std::string LastError(int rc) const;

 private:
  explicit SaveDatabase(sqlite3* db) : db_(db) {}
  struct Check {
    OpenFailure failure = OpenFailure::kNone;
    std::string reason;
  };
  Check CheckOrCreate(bool durable, bool writeAheadLog);
  Check CheckExisting();
  Check ConfigureJournal(bool durable, bool writeAheadLog);
  Check CreateSchema();
  Check PrepareStatements(bool layoutKnownGood);
  Check Classify(int rc, const std::string& doing) const;

  sqlite3* db_;
  sqlite3_stmt* stmts_[5] = {};
};

/// True for results that say the file's content is bad rather than the disk or a lock.
bool IsUnreadable(int rc);

}  // namespace platform::detail

#include "SaveDatabase.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "FileOps.h"

// Durability: WAL journal with synchronous=FULL.
//
// Each Save is a single autocommit statement, so it is its own transaction. In WAL mode a commit
// appends the changed pages to the "-wal" file and, with synchronous=FULL, fsyncs it before
// sqlite3_step returns: one fsync per save. A process killed mid-commit leaves a WAL whose last
// frames fail their checksum; the next open ignores them and the file holds exactly the saves
// that returned. A power cut is covered by the same fsync (NORMAL would skip it and could lose
// the last saves). Checkpoints copy the WAL back into the main file with their own fsyncs and
// can be interrupted at any point without harm, because the WAL stays valid until then.
//
// The rollback journal with synchronous=FULL would be just as safe, but needs at least two
// fsyncs and a journal create/delete per save. WAL also lets a reader see a consistent snapshot
// while another process writes. It needs shared memory for its index; where a file system cannot
// provide that, SQLite keeps the rollback journal and we still run it with FULL.
//
// fullfsync matters only on Apple systems, where plain fsync does not reach the platter.

namespace platform::detail {
namespace {

constexpr int kApplicationId = 0x43525356;  // "CRSV": tells our files from other SQLite files
constexpr int kFormatVersion = 1;
constexpr int kBusyTimeoutMs = 2000;  // another instance of the game holding the file briefly

const char* const kStatementSql[] = {
    "SELECT type, value FROM save_values WHERE key = ?1",
    "SELECT 1 FROM save_values WHERE key = ?1",
    "SELECT key FROM save_values ORDER BY key",
    "INSERT INTO save_values (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
    "DELETE FROM save_values WHERE key = ?1",
};

// Runs a statement without parameters and collects the first column of every row as text.
int QueryRows(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!rows) continue;
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                       static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int64_t* out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  *out = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
  sqlite3_finalize(stmt);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Hex(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

bool IsUnreadable(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string SaveDatabase::LastError(int rc) const {
  const char* msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  return std::string(msg ? msg : "unknown error") + " (SQLite code " + std::to_string(rc) + ")";
}

SaveDatabase::Check SaveDatabase::Classify(int rc, const std::string& doing) const {
  if (IsUnreadable(rc)) return {OpenFailure::kUnreadable, LastError(rc)};
  return {OpenFailure::kError, doing + ": " + LastError(rc)};
}

SaveDatabase::OpenResult SaveDatabase::Open(const std::filesystem::path& path, bool durable, bool writeAheadLog) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);

  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<SaveDatabase> db(new SaveDatabase(raw));  // closes the handle on every path
  if (rc != SQLITE_OK) return {nullptr, OpenFailure::kError, "cannot open: " + db->LastError(rc)};

  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // The file is the player's to edit: no schema tricks that could run code or break the format.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Until the file has passed its checks, closing must not fold a WAL into it: a file that is
  // moved aside keeps its WAL beside it exactly as found.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  Check check = db->CheckOrCreate(durable, writeAheadLog);
  if (check.failure != OpenFailure::kNone) return {nullptr, check.failure, std::move(check.reason)};

  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // SQLite syncs the folder for its WAL and journal, not for a new main file: do it here, so a
  // power cut right after the first save does not take the whole file with it.
  if (!existed) SyncDirectory(path.parent_path());
  return {std::move(db), OpenFailure::kNone, {}};
}

SaveDatabase::~SaveDatabase() {
  for (sqlite3_stmt* stmt : stmts_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

SaveDatabase::Check SaveDatabase::CheckOrCreate(bool durable, bool writeAheadLog) {
  int64_t appId = 0, version = 0, objects = 0;
  int rc = QueryInt(db_, "PRAGMA application_id", &appId);
  if (rc == SQLITE_OK) rc = QueryInt(db_, "PRAGMA user_version", &version);
  if (rc == SQLITE_OK) rc = QueryInt(db_, "SELECT count(*) FROM sqlite_master", &objects);
  if (rc != SQLITE_OK) return Classify(rc, "cannot read the file");

  const bool fresh = appId == 0 && version == 0 && objects == 0;
  if (!fresh) {
    if (appId != kApplicationId)
      return {OpenFailure::kUnreadable, "not a crowdrun save file: application id " + Hex(appId)};
    if (version != kFormatVersion)
      return {OpenFailure::kUnreadable, "save format version " + std::to_string(version) +
                                            ", this build reads version " + std::to_string(kFormatVersion)};
    if (Check c = CheckExisting(); c.failure != OpenFailure::kNone) return c;
  }

  if (Check c = ConfigureJournal(durable, writeAheadLog); c.failure != OpenFailure::kNone) return c;
  if (fresh) {
    if (Check c = CreateSchema(); c.failure != OpenFailure::kNone) return c;
    return PrepareStatements(true);
  }
  return {};
}

// Read-only checks of a file that claims to be ours; nothing is written before they pass.
SaveDatabase::Check SaveDatabase::CheckExisting() {
  std::vector<std::string> problems;
  int rc = QueryRows(db_, "PRAGMA integrity_check(5)", &problems);
  if (rc != SQLITE_OK) return Classify(rc, "cannot check the file");
  if (problems.empty() || problems.front() != "ok") {
    // SQLite's report spans lines and starts with a banner; the log wants one line.
    std::string reason = "integrity check failed";
    const char* separator = ": ";
    for (const std::string& problem : problems) {
      size_t start = 0;
      while (start < problem.size()) {
        size_t end = problem.find('\n', start);
        if (end == std::string::npos) end = problem.size();
        const std::string_view part(problem.data() + start, end - start);
        if (!part.empty() && !part.starts_with("***")) {
          reason.append(separator).append(part);
          separator = "; ";
        }
        start = end + 1;
      }
    }
    return {OpenFailure::kUnreadable, reason};
  }

  if (Check c = PrepareStatements(false); c.failure != OpenFailure::kNone) return c;

  // A value that lost its type would be refused one key at a time by Load; refusing the file
  // instead keeps its other keys safe from being overwritten by a game started on defaults.
  const std::string scan = std::string("SELECT key FROM save_values WHERE NOT (") + kWellFormedRow + ") LIMIT 1";
  std::vector<std::string> bad;
  rc = QueryRows(db_, scan.c_str(), &bad);
  if (rc != SQLITE_OK) return Classify(rc, "cannot read the values");
  if (!bad.empty()) return {OpenFailure::kUnreadable, "key '" + bad.front() + "' holds a value not of its type"};
  return {};
}

SaveDatabase::Check SaveDatabase::ConfigureJournal(bool durable, bool writeAheadLog) {
  std::vector<std::string> mode;
  int rc = QueryRows(db_, writeAheadLog ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE", &mode);
  if (rc != SQLITE_OK) return Classify(rc, "cannot set the journal mode");
  const std::string m = mode.empty() ? std::string() : mode.front();
  if (m != "wal" && m != "delete" && m != "truncate" && m != "persist")
    return {OpenFailure::kError, "journal mode '" + std::string(m) + "' is not crash safe"};

  for (const char* sql : {durable ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF",
                          "PRAGMA fullfsync = ON", "PRAGMA checkpoint_fullfsync = ON"}) {
    rc = QueryRows(db_, sql, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, "cannot set the sync level");
  }
  return {};
}

SaveDatabase::Check SaveDatabase::CreateSchema() {
  // WITHOUT ROWID: the key is the only lookup. `value` has no declared type, so SQLite keeps
  // what is bound (a type name like ANY would give it numeric affinity and turn the text "12"
  // into the integer 12).
  const std::string create = std::string(
                                 "CREATE TABLE IF NOT EXISTS save_values ("
                                 " key TEXT PRIMARY KEY NOT NULL,"
                                 " type TEXT NOT NULL,"
                                 " value NOT NULL,"
                                 " CHECK (") +
                             kWellFormedRow + ")) WITHOUT ROWID";
  const std::string header =
      "PRAGMA application_id = " + std::to_string(kApplicationId) + "; PRAGMA user_version = " +
      std::to_string(kFormatVersion);

  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, header.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Check c = Classify(rc, "cannot create the save table");
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return c;
  }
  return {};
}

SaveDatabase::Check SaveDatabase::PrepareStatements(bool layoutKnownGood) {
  for (size_t i = 0; i < std::size(kStatementSql); ++i) {
    const int rc = sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr);
    if (rc == SQLITE_OK) continue;
    // A file with our id whose table lacks a column we use is of a layout we do not know.
    if ((rc & 0xff) == SQLITE_ERROR && !layoutKnownGood)
      return {OpenFailure::kUnreadable, "unexpected layout: " + LastError(rc)};
    return Classify(rc, "cannot prepare statements");
  }
  return {};
}

}  // namespace platform::detail

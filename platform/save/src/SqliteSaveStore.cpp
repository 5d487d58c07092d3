#include "save/SqliteSaveStore.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <map>
#include <optional>
#include <system_error>

#include "FileOps.h"
#include "SaveDatabase.h"
#include "engine/BitCast.h"

namespace platform {
namespace fs = std::filesystem;
using detail::OpenFailure;
using detail::SaveDatabase;
using detail::StatementUse;
using engine::SaveResult;
using engine::SaveStatus;
using engine::SaveValue;

SaveErrorSink StderrSaveErrorSink() {
  return [](std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); };
}

namespace {

std::string Quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.append(1, '\'').append(s).append(1, '\'');
  return out;
}

// Save file names are plain names inside the data folder; anything that could reach outside
// it, or that another platform could not store, is refused.
std::optional<std::string> NameProblem(std::string_view file) {
  if (file.empty()) return "save file name is empty";
  if (file == "." || file == "..") return "save file name " + Quoted(file) + " is not a file name";
  if (file.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
    return "save file name " + Quoted(file) + " must not contain a path separator";
  return std::nullopt;
}

bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  // SQLITE_STATIC: the text outlives the step; StatementUse clears the binding afterwards.
  return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

// Binds the stored form: integers for int32 and bool, the float's exact bit pattern as an
// unsigned 32-bit integer (a REAL column would widen it, and SQLite stores NaN as NULL), text as is.
bool BindValue(sqlite3_stmt* stmt, int index, const SaveValue& value) {
  struct Binder {
    sqlite3_stmt* stmt;
    int index;
    bool operator()(int32_t v) const { return sqlite3_bind_int64(stmt, index, v) == SQLITE_OK; }
    bool operator()(float v) const {
      return sqlite3_bind_int64(stmt, index, static_cast<int64_t>(engine::BitCast<uint32_t>(v))) == SQLITE_OK;
    }
    bool operator()(bool v) const { return sqlite3_bind_int64(stmt, index, v ? 1 : 0) == SQLITE_OK; }
    bool operator()(const std::string& v) const { return BindText(stmt, index, v); }
  };
  return std::visit(Binder{stmt, index}, value);
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const unsigned char* text = sqlite3_column_text(stmt, col);
  return {text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(sqlite3_column_bytes(stmt, col))};
}

// The value of a row from selectValue(), or nothing when the row does not hold what its type says.
// Built in place: GCC 12 sees uninitialised reads in moving a temporary SaveValue into the optional.
std::optional<SaveValue> DecodeValue(sqlite3_stmt* stmt) {
  std::optional<SaveValue> out;
  if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return out;
  const std::string type = ColumnText(stmt, 0);
  const int storage = sqlite3_column_type(stmt, 1);
  if (type == "text") {
    if (storage == SQLITE_TEXT) out.emplace(std::in_place_type<std::string>, ColumnText(stmt, 1));
    return out;
  }
  if (storage != SQLITE_INTEGER) return out;
  const int64_t n = sqlite3_column_int64(stmt, 1);
  if (type == "int32" && n >= INT32_MIN && n <= INT32_MAX)
    out.emplace(std::in_place_type<int32_t>, static_cast<int32_t>(n));
  else if (type == "float32" && n >= 0 && n <= UINT32_MAX)
    out.emplace(std::in_place_type<float>, engine::BitCast<float>(static_cast<uint32_t>(n)));
  else if (type == "bool" && (n == 0 || n == 1))
    out.emplace(std::in_place_type<bool>, n == 1);
  return out;
}

}  // namespace

struct SqliteSaveStore::Impl {
  SqliteSaveStoreOptions options;
  std::map<std::string, std::unique_ptr<SaveDatabase>, std::less<>> open;
  // The last open failure logged per file: a caller that retries every save or every few
  // seconds gets one line per new reason, not one per attempt.
  std::map<std::string, std::string, std::less<>> lastFailure;

  // What a lookup of a file's handle found. `db` null and `error` empty: the file does not exist.
  struct Access {
    SaveDatabase* db = nullptr;
    std::string error;
  };

  enum class Use {
    kRead,   ///< a read-only handle will do; a missing file is not created
    kWrite,  ///< needs a handle that can write; the folder and file are created when missing
  };

  fs::path PathOf(std::string_view file) const { return options.directory / fs::path(std::string(file)); }

  void Log(const std::string& line) const { options.errorSink(line); }

  // The cached handle of `file`; opened (and, for a write, created) on first use. A handle that
  // could only be opened read-only serves reads, and each write tries a read-write open again.
  Access Get(std::string_view file, Use use) {
    auto cached = open.find(file);
    if (cached != open.end() && (use == Use::kRead || !cached->second->readOnly())) return {cached->second.get(), {}};
    if (auto problem = NameProblem(file)) return {nullptr, *problem};

    const fs::path path = PathOf(file);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    const bool exists = fs::exists(status);
    if (!exists && use == Use::kRead) return {};
    // SQLite would refuse a folder anyway, but a FIFO could block an open for good.
    if (exists && !fs::is_regular_file(status))
      return Failed(file, "cannot open save file " + Quoted(path.string()) + ": it is " +
                              (fs::is_directory(status) ? "a folder" : "not a regular file") + ", not a save file");
    if (use == Use::kWrite) {
      fs::create_directories(options.directory, ec);
      if (ec)
        return Failed(file, "cannot create the save folder " + Quoted(options.directory.string()) + ": " + ec.message());
    }
    if (exists) {
      if (std::string damage = DamageBeforeOpen(path); !damage.empty()) {
        if (auto moved = SetAside(file, path, damage); !moved.empty()) return {nullptr, moved};
      }
    } else if (std::string problem = CreateWhole(path); !problem.empty()) {
      return Failed(file, "cannot create save file " + Quoted(path.string()) + ": " + problem);
    }

    SaveDatabase::OpenResult r = SaveDatabase::Open(path, options.durable, detail::OpenMode::kReadWrite, options.writeAheadLog);
    if (r.failure == OpenFailure::kUnreadable) {
      if (auto moved = SetAside(file, path, r.reason); !moved.empty()) return {nullptr, moved};
      r = SaveDatabase::Open(path, options.durable, detail::OpenMode::kReadWrite, options.writeAheadLog);
    }
    if (r.failure == OpenFailure::kError && use == Use::kRead) r = OpenToRead(path, std::move(r));
    if (r.failure != OpenFailure::kNone)
      return Failed(file, "cannot open save file " + Quoted(path.string()) + ": " + r.reason);

    lastFailure.erase(std::string(file));
    SaveDatabase* db = r.db.get();
    open.insert_or_assign(std::string(file), std::move(r.db));
    return {db, {}};
  }

  // A new save file is made under a temporary name and renamed into place once it holds its
  // header and schema, so a kill during its creation never leaves an empty or half-made file
  // where the game looks for its progress (an empty save file is damage and is set aside). The
  // temporary and its journal siblings from an earlier killed attempt are removed first.
  std::string CreateWhole(const fs::path& path) {
    fs::path fresh = path;
    fresh += ".new";
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      fs::path sibling = fresh;
      sibling += suffix;
      fs::remove(sibling, ec);
    }
    {
      SaveDatabase::OpenResult made =
          SaveDatabase::Open(fresh, options.durable, detail::OpenMode::kReadWrite, options.writeAheadLog);
      if (made.failure != OpenFailure::kNone) return made.reason;
    }  // closing folds the log into the file
    fs::rename(fresh, path, ec);
    if (ec) return ec.message();
    return detail::SyncDirectory(path.parent_path());
  }

  // Damage SQLite itself would not report, and would then make worse. An empty file and a
  // write-ahead log beside it: SQLite deletes such a log unread. A log whose header is broken:
  // SQLite ignores it and overwrites it with the next save.
  static std::string DamageBeforeOpen(const fs::path& path) {
    std::error_code ec;
    if (fs::file_size(path, ec) == 0 && !ec) return "the file is empty";
    if (std::string wal = detail::WalHeaderProblem(path); !wal.empty()) return wal;
    return {};
  }

  // After a read-write open failed for a reason other than a lock (the folder read-only, the
  // disk full): opens the file read-only, so the player's progress can be read while saves wait.
  // A snapshot open needs no shared-memory file, but would miss saves in a write-ahead log, so
  // it is used only when there are none.
  SaveDatabase::OpenResult OpenToRead(const fs::path& path, SaveDatabase::OpenResult failed) {
    SaveDatabase::OpenResult r = SaveDatabase::Open(path, options.durable, detail::OpenMode::kReadOnly);
    if (r.failure == OpenFailure::kNone || r.failure == OpenFailure::kUnreadable) return r;
    std::error_code ec;
    const fs::path wal = path.string() + "-wal";
    const bool walHoldsFrames = fs::exists(wal, ec) && fs::file_size(wal, ec) > 0;
    if (walHoldsFrames || ec) return failed;
    r = SaveDatabase::Open(path, options.durable, detail::OpenMode::kSnapshot);
    return r.failure == OpenFailure::kNone || r.failure == OpenFailure::kUnreadable ? std::move(r) : std::move(failed);
  }

  // Moves an unreadable file out of the way; an error message when that was not possible, in
  // which case the file stays where it is and nothing is written to it.
  std::string SetAside(std::string_view file, const fs::path& path, const std::string& reason) {
    if (auto it = open.find(file); it != open.end()) open.erase(it);  // a read-only handle on the old file
    detail::MoveAsideResult moved = detail::MoveAside(path, std::chrono::system_clock::now());
    if (!moved.error.empty()) {
      std::string line = "SqliteSaveStore: save file " + Quoted(path.string()) + " is unreadable (" + reason +
                         ") and could not be moved aside (" + moved.error + "); it is left untouched";
      Log(line);
      return line.substr(sizeof("SqliteSaveStore: ") - 1);
    }
    Log("SqliteSaveStore: save file " + Quoted(path.string()) + " is unreadable (" + reason + "); moved aside to " +
        Quoted(moved.movedTo.string()));
    return {};
  }

  Access Failed(std::string_view file, std::string message) {
    auto [it, added] = lastFailure.try_emplace(std::string(file));
    if (added || it->second != message) {
      it->second = message;
      Log("SqliteSaveStore: " + message);
    }
    return {nullptr, std::move(message)};
  }

  // The message for a failed statement. A file found damaged while open loses its handle, so
  // the next call opens it afresh, finds the damage and sets the file aside.
  std::string StepError(std::string_view file, SaveDatabase* db, int rc, const std::string& doing) {
    std::string message = doing + " " + Quoted(PathOf(file).string()) + ": " + db->LastError(rc);
    if (detail::IsUnreadable(rc)) {
      Log("SqliteSaveStore: " + message);
      open.erase(open.find(file));
    }
    return message;
  }
};

SqliteSaveStore::SqliteSaveStore(fs::path directory, SaveErrorSink errorSink)
    : SqliteSaveStore(SqliteSaveStoreOptions{std::move(directory), "SaveFile.disk", true, std::move(errorSink)}) {}

SqliteSaveStore::SqliteSaveStore(SqliteSaveStoreOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (!impl_->options.errorSink) impl_->options.errorSink = StderrSaveErrorSink();
}

SqliteSaveStore::~SqliteSaveStore() = default;

const std::string& SqliteSaveStore::DefaultFile() const { return impl_->options.defaultFile; }
const fs::path& SqliteSaveStore::Directory() const { return impl_->options.directory; }
fs::path SqliteSaveStore::PathOf(std::string_view file) const { return impl_->PathOf(file); }

void SqliteSaveStore::Close(std::string_view file) {
  if (auto it = impl_->open.find(file); it != impl_->open.end()) impl_->open.erase(it);
}

bool SqliteSaveStore::FileExists(std::string_view file) {
  if (impl_->open.find(file) != impl_->open.end()) return true;
  if (NameProblem(file)) return false;
  std::error_code ec;
  return fs::exists(impl_->PathOf(file), ec);
}

SaveResult<std::vector<std::string>> SqliteSaveStore::ListKeys(std::string_view file) {
  Impl::Access a = impl_->Get(file, Impl::Use::kRead);
  if (!a.error.empty()) return {std::nullopt, a.error};
  std::vector<std::string> keys;
  if (!a.db) return {std::move(keys), {}};

  int rc;
  {
    StatementUse use(a.db->selectKeys());
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) keys.push_back(ColumnText(use.get(), 0));
  }
  if (rc != SQLITE_DONE) return {std::nullopt, impl_->StepError(file, a.db, rc, "cannot list the keys of")};
  return {std::move(keys), {}};
}

SaveResult<SaveValue> SqliteSaveStore::Load(std::string_view key, std::string_view file) {
  Impl::Access a = impl_->Get(file, Impl::Use::kRead);
  if (!a.error.empty()) return {std::nullopt, a.error};
  const std::string absent = "no key " + Quoted(key) + " in save file " + Quoted(file);
  if (!a.db) return {std::nullopt, absent};

  int rc;
  std::optional<SaveValue> value;
  {
    StatementUse use(a.db->selectValue());
    if (!BindText(use.get(), 1, key)) return {std::nullopt, "key is too long"};
    rc = sqlite3_step(use.get());
    if (rc == SQLITE_ROW) value = DecodeValue(use.get());
  }
  if (rc == SQLITE_DONE) return {std::nullopt, absent};
  if (rc != SQLITE_ROW) return {std::nullopt, impl_->StepError(file, a.db, rc, "cannot read key " + Quoted(key) + " of")};
  if (!value) return {std::nullopt, "the value of key " + Quoted(key) + " in save file " + Quoted(file) + " is unreadable"};
  return {std::move(value), {}};
}

SaveStatus SqliteSaveStore::Save(std::string_view key, const SaveValue& value, std::string_view file) {
  Impl::Access a = impl_->Get(file, Impl::Use::kWrite);
  if (!a.db) return SaveStatus::Fail(a.error);

  int rc;
  {
    StatementUse use(a.db->upsert());
    if (!BindText(use.get(), 1, key) || !BindText(use.get(), 2, detail::kTypeNames[value.index()]) ||
        !BindValue(use.get(), 3, value))
      return SaveStatus::Fail("cannot save key " + Quoted(key) + ": key or value too long");
    // One autocommit statement: one transaction, committed and synced when step returns.
    rc = sqlite3_step(use.get());
  }
  if (rc != SQLITE_DONE) return SaveStatus::Fail(impl_->StepError(file, a.db, rc, "cannot save key " + Quoted(key) + " to"));
  return SaveStatus::Ok();
}

bool SqliteSaveStore::KeyExists(std::string_view key, std::string_view file) {
  Impl::Access a = impl_->Get(file, Impl::Use::kRead);
  if (!a.db) return false;
  int rc;
  {
    StatementUse use(a.db->selectKey());
    if (!BindText(use.get(), 1, key)) return false;
    rc = sqlite3_step(use.get());
  }
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    // The answer is only a bool, so the reason goes to the log (damage is logged by StepError).
    std::string message = impl_->StepError(file, a.db, rc, "cannot look up key " + Quoted(key) + " in");
    if (!detail::IsUnreadable(rc)) impl_->Log("SqliteSaveStore: " + message);
  }
  return false;
}

SaveStatus SqliteSaveStore::DeleteKey(std::string_view key, std::string_view file) {
  Impl::Access a = impl_->Get(file, Impl::Use::kRead);
  if (!a.error.empty()) return SaveStatus::Fail(a.error);
  if (!a.db) return SaveStatus::Ok();  // no file, so no key: nothing to do, and no file created
  if (a.db->readOnly() && !(a = impl_->Get(file, Impl::Use::kWrite)).db) return SaveStatus::Fail(a.error);
  int rc;
  {
    StatementUse use(a.db->erase());
    if (!BindText(use.get(), 1, key)) return SaveStatus::Fail("key is too long");
    rc = sqlite3_step(use.get());
  }
  if (rc != SQLITE_DONE) return SaveStatus::Fail(impl_->StepError(file, a.db, rc, "cannot delete key " + Quoted(key) + " from"));
  return SaveStatus::Ok();
}

SaveStatus SqliteSaveStore::SaveAll(const std::vector<engine::SaveWrite>& writes, std::string_view file) {
  const bool saves = std::any_of(writes.begin(), writes.end(), [](const engine::SaveWrite& w) { return w.value.has_value(); });
  if (writes.empty() || (!saves && !FileExists(file))) return SaveStatus::Ok();  // nothing to write, no file made
  Impl::Access a = impl_->Get(file, Impl::Use::kWrite);
  if (!a.db) return SaveStatus::Fail(a.error);
  sqlite3* db = a.db->handle();
  // IMMEDIATE takes the write lock up front, so a lock held elsewhere fails the group before any
  // of it is written rather than at its commit.
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  std::string doing = "cannot start a group of saves in";
  if (rc == SQLITE_OK) {
    for (const engine::SaveWrite& w : writes) {
      StatementUse use(w.value ? a.db->upsert() : a.db->erase());
      const bool bound = w.value ? BindText(use.get(), 1, w.key) &&
                                       BindText(use.get(), 2, detail::kTypeNames[w.value->index()]) &&
                                       BindValue(use.get(), 3, *w.value)
                                 : BindText(use.get(), 1, w.key);
      if (!bound) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return SaveStatus::Fail("cannot save key " + Quoted(w.key) + ": key or value too long");
      }
      rc = sqlite3_step(use.get());
      if (rc != SQLITE_DONE) {
        doing = (w.value ? "cannot save key " : "cannot delete key ") + Quoted(w.key) + (w.value ? " to" : " from");
        break;
      }
      rc = SQLITE_OK;
    }
    // The commit is the group's one durable write: synced when it returns, like a single save.
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) return SaveStatus::Ok();
      doing = "cannot commit a group of saves to";
    }
  }
  // The message is taken before the rollback, which would replace SQLite's; a failed statement
  // may have rolled the transaction back already. StepError may close a damaged file, so it comes last.
  const std::string message = doing + " " + Quoted(PathOf(file).string()) + ": " + a.db->LastError(rc);
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (detail::IsUnreadable(rc)) impl_->StepError(file, a.db, rc, doing);
  return SaveStatus::Fail(message);
}

SaveResult<SaveFileSettings> SqliteSaveStore::Settings(std::string_view file) {
  Impl::Access a = impl_->Get(file, Impl::Use::kRead);
  if (!a.error.empty()) return {std::nullopt, a.error};
  if (!a.db) return {std::nullopt, "save file " + Quoted(file) + " does not exist"};
  SaveFileSettings s;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(a.db->handle(), "SELECT * FROM pragma_journal_mode, pragma_synchronous", -1, &stmt, nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    s.journalMode = ColumnText(stmt, 0);
    s.synchronous = sqlite3_column_int(stmt, 1);
  }
  const std::string error = rc == SQLITE_ROW ? "" : a.db->LastError(rc);
  sqlite3_finalize(stmt);
  if (!error.empty()) return {std::nullopt, error};
  return {std::move(s), {}};
}

}  // namespace platform

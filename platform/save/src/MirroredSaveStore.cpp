/*
 * Runs a SQLite save store on a local folder and keeps a whole-file copy of each save file in a
 * mirror. Calls that take a file name first bring the mirrored copy into the folder, once per
 * name, then go to the SQLite store; after a successful write the file is read back and sent to
 * the mirror. If the mirrored copy could not be brought in, writes to that file are refused, so
 * the mirror's copy is not replaced.
 */
#include "save/MirroredSaveStore.h"

#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;
using engine::SaveResult;
using engine::SaveStatus;
using engine::SaveValue;

namespace {

// Appended piece by piece: GCC 12 at -O3 misreports overlapping copies in "'" + text + "'".
std::string Quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.append(1, '\'').append(s).append(1, '\'');
  return out;
}

// The same rule as the SQLite store's: a plain name inside the folder. Other names are left to
// that store to refuse; they are never used to build a path here.
bool PlainName(std::string_view file) {
  // The explicit length 3 keeps the NUL in the set; a bare literal would end before it and let a
  // name with an embedded NUL pass.
  return !file.empty() && file != "." && file != ".." &&
         file.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The result is taken after close, which flushes the last buffered bytes: a full disk may show up
// only then.
bool WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

struct MirroredSaveStore::Impl {
  Impl(SqliteSaveStoreOptions o, SaveMirror& m) : options(Rollback(std::move(o))), sqlite(options), mirror(m) {}

  static SqliteSaveStoreOptions Rollback(SqliteSaveStoreOptions o) {
    // Copy reads just the main file. With a write-ahead log the newest commit could still sit in
    // the "-wal" file, and the mirror would get a copy without it.
    o.writeAheadLog = false;
    if (!o.errorSink) o.errorSink = StderrSaveErrorSink();
    return o;
  }

  // Must stay declared before sqlite, which is built from it: members are initialised in
  // declaration order.
  SqliteSaveStoreOptions options;
  SqliteSaveStore sqlite;
  // Held by reference, so the mirror must outlive the store.
  SaveMirror& mirror;
  std::set<std::string, std::less<>> restored;  // files whose mirrored copy was looked for
  std::set<std::string, std::less<>> blocked;   // files whose stored copy could not be read
  std::set<std::string, std::less<>> asideMirrored;
  int keptWrites = 0;
  bool lastWriteKept = true;

  void Log(const std::string& line) const { options.errorSink(line); }

  // Puts the mirrored copy of `file` in place the first time the file is used.
  void Restore(std::string_view file) {
    if (!PlainName(file) || restored.count(file)) return;
    // Marked before the read, so there is one attempt whatever its outcome. A second restore could
    // overwrite saves made since, in a file the SQLite store already has open.
    restored.emplace(file);
    std::string error;
    std::optional<std::string> bytes = mirror.Read(file, error);
    if (!error.empty()) {
      blocked.emplace(file);
      Log("MirroredSaveStore: cannot read the stored copy of " + Quoted(file) + " (" + error +
          "); progress in it is kept as it is and no save will replace it");
      return;
    }
    // No error and no bytes: the mirror has nothing under this name, and whatever the folder holds
    // is used as it is.
    if (!bytes) return;
    std::error_code ec;
    fs::create_directories(options.directory, ec);
    if (ec || !WriteWhole(options.directory / std::string(file), *bytes)) {
      blocked.emplace(file);
      Log("MirroredSaveStore: cannot put the stored copy of " + Quoted(file) + " in place; no save will replace it");
    }
  }

  // Copies the file (and any copy SQLite set aside as damaged) into the mirror.
  SaveStatus Persist(std::string_view file) {
    SaveStatus status = Copy(file);
    lastWriteKept = status.ok();
    if (lastWriteKept) ++keptWrites;
    return status;
  }

  SaveStatus Copy(std::string_view file) {
    // Done before the file itself is sent, because a damaged original may just have been replaced
    // by a fresh file under the same name. A failure here is logged and does not stop the save.
    MirrorSetAside(file);
    std::optional<std::string> bytes = ReadWhole(options.directory / std::string(file));
    if (!bytes) return SaveStatus::Fail("cannot read " + Quoted(file) + " back to store it");
    std::string error;
    // On failure the local commit stands although the caller is told the save failed. The next
    // successful Persist of this file carries that change too, since the whole file is sent.
    if (!mirror.Write(file, *bytes, error))
      return SaveStatus::Fail("the save of " + Quoted(file) + " did not reach lasting storage: " + error);
    return SaveStatus::Ok();
  }

  void MirrorSetAside(std::string_view file) {
    const std::string prefix = std::string(file) + ".corrupt-";
    std::error_code ec;
    for (fs::directory_iterator it(options.directory, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // For "a.db" this takes "a.db.corrupt-20261223T045500Z" and also its "-journal" sibling,
      // which has the same prefix. Names enter asideMirrored after a successful write, so a failed
      // one is tried again at the next Persist.
      if (name.rfind(prefix, 0) != 0 || asideMirrored.count(name)) continue;
      std::optional<std::string> bytes = ReadWhole(it->path());
      std::string error;
      if (bytes && mirror.Write(name, *bytes, error)) {
        asideMirrored.insert(name);
      } else {
        Log("MirroredSaveStore: cannot store the damaged copy " + Quoted(name) + (error.empty() ? "" : ": " + error));
      }
    }
  }

  // Call it after Restore, which fills `blocked`; nullopt means the write may go ahead.
  std::optional<SaveStatus> Refusal(std::string_view file) {
    if (!blocked.count(file)) return std::nullopt;
    lastWriteKept = false;
    return SaveStatus::Fail("the stored copy of " + Quoted(file) + " could not be read; not replacing it");
  }
};

MirroredSaveStore::MirroredSaveStore(SqliteSaveStoreOptions options, SaveMirror& mirror)
    : impl_(std::make_unique<Impl>(std::move(options), mirror)) {}

MirroredSaveStore::~MirroredSaveStore() = default;

const std::string& MirroredSaveStore::DefaultFile() const { return impl_->sqlite.DefaultFile(); }

bool MirroredSaveStore::FileExists(std::string_view file) {
  impl_->Restore(file);
  return impl_->sqlite.FileExists(file);
}

SaveResult<std::vector<std::string>> MirroredSaveStore::ListKeys(std::string_view file) {
  impl_->Restore(file);
  return impl_->sqlite.ListKeys(file);
}

// Reads do not ask Refusal: a blocked file is still answered from what the folder holds.
SaveResult<SaveValue> MirroredSaveStore::Load(std::string_view key, std::string_view file) {
  impl_->Restore(file);
  return impl_->sqlite.Load(key, file);
}

SaveStatus MirroredSaveStore::Save(std::string_view key, const SaveValue& value, std::string_view file) {
  impl_->Restore(file);
  if (auto refused = impl_->Refusal(file)) return *refused;
  SaveStatus status = impl_->sqlite.Save(key, value, file);
  if (!status.ok()) {
    impl_->lastWriteKept = false;
    return status;
  }
  return impl_->Persist(file);
}

bool MirroredSaveStore::KeyExists(std::string_view key, std::string_view file) {
  impl_->Restore(file);
  return impl_->sqlite.KeyExists(key, file);
}

SaveStatus MirroredSaveStore::DeleteKey(std::string_view key, std::string_view file) {
  impl_->Restore(file);
  if (auto refused = impl_->Refusal(file)) return *refused;
  // Asked before the delete: deleting from a missing file succeeds without creating one, and
  // Persist would then fail to read it back.
  const bool existed = impl_->sqlite.FileExists(file);
  SaveStatus status = impl_->sqlite.DeleteKey(key, file);
  if (!status.ok() || !existed) return status;
  return impl_->Persist(file);
}

SaveStatus MirroredSaveStore::SaveAll(const std::vector<engine::SaveWrite>& writes, std::string_view file) {
  impl_->Restore(file);
  if (auto refused = impl_->Refusal(file)) return *refused;
  // A group of deletes on a missing file creates nothing, so the check below returns before
  // Persist. An empty group on an existing file still sends it and counts as one kept write.
  const bool existed = impl_->sqlite.FileExists(file);
  SaveStatus status = impl_->sqlite.SaveAll(writes, file);
  if (!status.ok()) {
    impl_->lastWriteKept = false;
    return status;
  }
  // The whole file goes to the mirror once, after the group's one commit.
  if (!existed && !impl_->sqlite.FileExists(file)) return status;
  return impl_->Persist(file);
}

int MirroredSaveStore::keptWrites() const { return impl_->keptWrites; }
bool MirroredSaveStore::lastWriteKept() const { return impl_->lastWriteKept; }

}  // namespace platform

/*
 * Feeds damaged, foreign and newer save files to the SQLite save store and checks that each is
 * moved aside unchanged, logged in one line and replaced by a working empty file. A table of
 * damages drives one parameterised test: each entry builds its file in a temporary folder, the
 * store opens it, and the log line is parsed to find the moved copy. Separate tests cover the
 * write-ahead log beside the file, which has to move along with it, and repeated damage. Fixtures
 * must be closed before the store opens them, or their data may still sit in the log.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "save/SqliteSaveStore.h"

namespace {
namespace fs = std::filesystem;
using platform::SqliteSaveStore;
using savetest::ReadFile;
using savetest::TempDir;
using savetest::WriteFile;

// Runs SQL on its own connection, past the store's own checks, and closes it again so that no log
// is left beside the file. It returns void because the ASSERT macros need that. The error text is
// null on success, which sqlite3_free accepts.
void Exec(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(h);
}

// A real save file with enough keys to span many pages; closed, so everything is in the main file.
void WriteGoodSave(const fs::path& dir) {
  // The values alone come to 200 * 1000 = 200,000 bytes, so cutting or overwriting part of the
  // file is sure to hit stored data. The store is closed when this function returns.
  SqliteSaveStore store(dir);
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(store.Save("key" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26))).ok());
}

// The parts of "SqliteSaveStore: save file '<path>' is unreadable (<reason>); moved aside to '<new path>'".
struct MovedLine {
  std::string path, reason, aside;
};

// Returns nothing unless all three fixed pieces are present in order and the line ends in a quote.
// The last piece is searched for from the end, so similar text inside the reason cannot cut it
// short. An empty line fails the head check first, so back() is never called on it.
std::optional<MovedLine> ParseMovedLine(const std::string& line) {
  const std::string head = "SqliteSaveStore: save file '", mid = "' is unreadable (", tail = "); moved aside to '";
  const size_t midAt = line.find(mid), tailAt = line.rfind(tail);
  if (line.rfind(head, 0) != 0 || midAt == std::string::npos || tailAt == std::string::npos || tailAt < midAt ||
      line.back() != '\'')
    return std::nullopt;
  // The extra 1 taken from the last length drops the closing quote.
  return MovedLine{line.substr(head.size(), midAt - head.size()),
                   line.substr(midAt + mid.size(), tailAt - midAt - mid.size()),
                   line.substr(tailAt + tail.size(), line.size() - tailAt - tail.size() - 1)};
}

// "SaveFile.disk.corrupt-" followed by a UTC stamp like 20261223T045500Z.
bool IsAsideName(const std::string& name) {
  // The stamp has 16 characters: 8 date digits, a T at index 8, 6 time digits and a Z at index 15.
  // The length is checked first, so a name with anything added after the stamp is rejected.
  const std::string prefix = "SaveFile.disk.corrupt-";
  if (name.rfind(prefix, 0) != 0 || name.size() != prefix.size() + 16) return false;
  const std::string stamp = name.substr(prefix.size());
  for (size_t i = 0; i < stamp.size(); ++i) {
    const bool ok = i == 8 ? stamp[i] == 'T' : i == 15 ? stamp[i] == 'Z' : std::isdigit(static_cast<unsigned char>(stamp[i]));
    if (!ok) return false;
  }
  return true;
}

// One way to spoil a save. The function receives an empty folder and the path of the save file in
// it, and must leave a closed file at that path.
struct Damage {
  const char* name;
  std::function<void(const fs::path& dir, const fs::path& file)> make;
  std::vector<const char*> reasonParts;  ///< one of them is in the logged reason; empty when SQLite's words vary
};

const Damage kDamages[] = {
    {"not a database", [](const fs::path&, const fs::path& f) { WriteFile(f, std::string(5000, 'z')); },
     {"file is not a database"}},
    {"another program's database",
     [](const fs::path&, const fs::path& f) { Exec(f, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a', 1);"); },
     {"not a crowdrun save file"}},
    {"newer format",
     [](const fs::path& d, const fs::path& f) {
       // The save is valid in every other way, so only the version number can be the reason for
       // refusing it.
       WriteGoodSave(d);
       Exec(f, "PRAGMA user_version = 2;");
     },
     {"save format version 2"}},
    {"our id, unknown table layout",
     [](const fs::path&, const fs::path& f) {
       // The id and version are set to get past those checks, which leaves the table's columns as
       // the thing to object to.
       Exec(f, "CREATE TABLE save_values(key TEXT PRIMARY KEY, data); PRAGMA application_id = 1129468758; PRAGMA user_version = 1;");
     },
     {"unexpected layout"}},
    {"value not of its type",
     [](const fs::path& d, const fs::path& f) {
       WriteGoodSave(d);
       // SQLite would normally refuse this update, so its constraint checks are switched off for
       // this connection. The row now claims int32 but still holds text, and one such row among
       // 200 is enough to have the whole file set aside.
       Exec(f, "PRAGMA ignore_check_constraints = ON; UPDATE save_values SET type = 'int32' WHERE key = 'key7';");
     },
     {"CHECK constraint", "key 'key7'"}},
    {"truncated",
     [](const fs::path& d, const fs::path& f) {
       WriteGoodSave(d);
       // Half the size plus 100 bytes is never a multiple of the page size, so the cut falls
       // inside a page.
       fs::resize_file(f, fs::file_size(f) / 2 + 100);
     },
     {}},
    {"damaged pages",
     [](const fs::path& d, const fs::path& f) {
       WriteGoodSave(d);
       std::string bytes = ReadFile(f);
       // Overwrites bytes 12288 to 24575 and leaves the start of the file alone. SQLite still
       // recognises the file as a database, so the damage has to be found further in.
       for (size_t i = 4096 * 3; i < 4096 * 6 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x5a ^ (i & 0xff));
       WriteFile(f, bytes);
     },
     {}},
};

// GoogleTest picks this up to print the damage's name instead of the struct's raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class save_corrupt : public ::testing::TestWithParam<Damage> {};

TEST_P(save_corrupt, FileIsMovedAsideIntactAndAnEmptyOneStarted) {
  TempDir dir;
  const fs::path file = dir / "SaveFile.disk";
  GetParam().make(dir.path(), file);
  ASSERT_TRUE(fs::exists(file));
  // With a log present, the main file alone would not be the complete save, and the byte
  // comparisons below would prove less.
  ASSERT_FALSE(fs::exists(file.string() + "-wal")) << "fixture must be a closed file";
  const std::string original = ReadFile(file);

  std::vector<std::string> log;
  SqliteSaveStore store(dir.path(), [&log](std::string_view l) { log.emplace_back(l); });
  ASSERT_TRUE(store.FileExists("SaveFile.disk"));
  auto keys = store.ListKeys("SaveFile.disk");
  // Damage is not reported to the caller as an error: listing succeeds on the new, empty file, and
  // the log line is the only notice.
  ASSERT_TRUE(keys.ok()) << keys.error;
  EXPECT_TRUE(keys.value->empty());

  ASSERT_EQ(log.size(), 1u);
  const std::optional<MovedLine> m = ParseMovedLine(log[0]);
  ASSERT_TRUE(m) << log[0];
  EXPECT_EQ(log[0].find('\n'), std::string::npos) << "one line";
  EXPECT_EQ(m->path, file.string());
  // Starts out true when the entry lists no expected words. Otherwise one matching part is enough,
  // since the wording can depend on which check notices the damage first.
  bool named = GetParam().reasonParts.empty();
  for (const char* part : GetParam().reasonParts) named = named || m->reason.find(part) != std::string::npos;
  EXPECT_TRUE(named) << m->reason;
  const fs::path aside = m->aside;
  EXPECT_EQ(aside.parent_path(), dir.path());
  EXPECT_TRUE(IsAsideName(aside.filename().string())) << aside;
  EXPECT_EQ(ReadFile(aside), original);

  // The new file is a working save file, and using it leaves the old one as it was.
  ASSERT_TRUE(store.Save("coin", int32_t{3}).ok());
  // Closing releases the file before a second store opens it. That store must find a good file, so
  // the log still holds one line afterwards.
  store.Close("SaveFile.disk");
  SqliteSaveStore again(dir.path(), [&log](std::string_view l) { log.emplace_back(l); });
  EXPECT_EQ(again.LoadOr("coin", int32_t{0}), 3);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(ReadFile(aside), original);
}

INSTANTIATE_TEST_SUITE_P(Damages, save_corrupt, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           std::string n;
                           // Test names may hold only letters, digits and underscores, so "newer
                           // format" becomes "newer_format". Names must also stay distinct after
                           // this replacement.
                           for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

TEST(save_corrupt_siblings, WriteAheadLogMovesWithItsFile) {
  TempDir dir;
  const fs::path file = dir / "SaveFile.disk";
  // Neither the file nor its log is real SQLite data. Distinct fill characters show which bytes
  // ended up where.
  WriteFile(file, std::string(8192, 'q'));
  const std::string wal(4096, 'w');
  WriteFile(file.string() + "-wal", wal);
  WriteFile(file.string() + "-shm", std::string(32768, '\0'));

  std::vector<std::string> log;
  SqliteSaveStore store(dir.path(), [&log](std::string_view l) { log.emplace_back(l); });
  ASSERT_TRUE(store.ListKeys("SaveFile.disk").ok());
  ASSERT_EQ(log.size(), 1u);
  const std::string aside = log[0].substr(log[0].rfind(" '") + 2, std::string::npos);
  const fs::path asideFile = aside.substr(0, aside.size() - 1);
  EXPECT_EQ(ReadFile(asideFile), std::string(8192, 'q'));
  // SQLite finds a log by adding "-wal" to the database's name, so the moved log must carry the
  // moved file's new name to stay usable.
  EXPECT_EQ(ReadFile(asideFile.string() + "-wal"), wal);
  EXPECT_TRUE(fs::exists(asideFile.string() + "-shm"));
  ASSERT_TRUE(store.Save("coin", int32_t{1}).ok());
  EXPECT_EQ(ReadFile(asideFile.string() + "-wal"), wal) << "the new file must not pick up the old log";
}

TEST(save_corrupt_siblings, SavesStillInTheLogCanBeRecoveredFromTheCopy) {
  TempDir dir;
  const fs::path snapshot = dir / "snapshot";
  fs::create_directories(snapshot);
  {
    SqliteSaveStore store(dir.path());
    ASSERT_TRUE(store.Save("coin", int32_t{1234}).ok());
    // A newer build's mark, written to the log only: the pair is readable, but not by us.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "SaveFile.disk").c_str(), &h), SQLITE_OK);
    // Closing a connection can fold the log into the main file and delete it. This setting stops
    // that for the second handle, and the copies below are taken while the store is still open for
    // the same reason.
    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(h, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    // What a crash would leave: the main file and a log holding committed saves.
    fs::copy_file(dir / "SaveFile.disk", snapshot / "SaveFile.disk");
    // The "-shm" file is left out on purpose: it is only an index that SQLite rebuilds from the
    // log.
    fs::copy_file(dir / "SaveFile.disk-wal", snapshot / "SaveFile.disk-wal");
  }
  const std::string wal = ReadFile(snapshot / "SaveFile.disk-wal");
  // Guards the fixture: with an empty log the later comparison would prove nothing.
  ASSERT_FALSE(wal.empty());

  std::vector<std::string> log;
  SqliteSaveStore store(snapshot, [&log](std::string_view l) { log.emplace_back(l); });
  ASSERT_TRUE(store.ListKeys("SaveFile.disk").ok());
  ASSERT_EQ(log.size(), 1u);
  const std::optional<MovedLine> m = ParseMovedLine(log[0]);
  ASSERT_TRUE(m) << log[0];
  EXPECT_NE(m->reason.find("save format version 2"), std::string::npos) << m->reason;
  EXPECT_EQ(ReadFile(m->aside + "-wal"), wal) << "the log was neither folded in nor dropped";

  // Opening the moved file makes SQLite read the log beside it, so the committed coin value is
  // available again. Had the two been separated, this query could not be relied on to find it.
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(m->aside.c_str(), &h), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT value FROM save_values WHERE key = 'coin'", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 1234);
  sqlite3_finalize(stmt);
  sqlite3_close(h);
}

TEST(save_corrupt_siblings, SecondDamageInTheSameSecondKeepsBothCopies) {
  TempDir dir;
  const fs::path file = dir / "SaveFile.disk";
  std::vector<std::string> log;
  auto sink = [&log](std::string_view l) { log.emplace_back(l); };
  // The rounds usually finish within one second, so the time stamp alone cannot keep the names
  // apart. Each store is destroyed at the end of its round, and the next round then overwrites the
  // good file it left.
  for (char fill : {'1', '2', '3'}) {
    WriteFile(file, std::string(5000, fill));
    SqliteSaveStore store(dir.path(), sink);
    ASSERT_TRUE(store.ListKeys("SaveFile.disk").ok());
  }
  ASSERT_EQ(log.size(), 3u);
  std::vector<std::string> contents;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) contents.push_back(ReadFile(entry.path()));
  // Directory order is unspecified, so the contents are sorted before comparing. All three must be
  // there, which rules out a later copy replacing an earlier one.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{std::string(5000, '1'), std::string(5000, '2'), std::string(5000, '3')}));
}

// An empty file holds no save, but the log beside it may: SQLite would delete that log unread
// when it opens the empty file, so the pair is set aside like any other damage.
TEST(save_corrupt_siblings, EmptyFileIsMovedAsideWithTheLogBesideIt) {
  TempDir dir;
  const fs::path file = dir / "SaveFile.disk";
  WriteFile(file, "");
  const std::string wal(4096, 'w');
  WriteFile(file.string() + "-wal", wal);
  std::vector<std::string> log;
  SqliteSaveStore store(dir.path(), [&log](std::string_view l) { log.emplace_back(l); });
  // Here a save is the first call that needs the file, so the move must happen before the write,
  // and the new value must land in the fresh file.
  ASSERT_TRUE(store.Save("coin", int32_t{9}).ok());
  EXPECT_EQ(store.LoadOr("coin", int32_t{0}), 9);
  ASSERT_EQ(log.size(), 1u);
  const std::optional<MovedLine> m = ParseMovedLine(log[0]);
  ASSERT_TRUE(m) << log[0];
  EXPECT_NE(m->reason.find("the file is empty"), std::string::npos) << m->reason;
  EXPECT_EQ(ReadFile(m->aside), "");
  EXPECT_EQ(ReadFile(m->aside + "-wal"), wal);
}

}  // namespace

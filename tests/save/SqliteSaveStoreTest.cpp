/*
 * Runs the SQLite save store against real files in a fresh temporary folder per test. Many tests
 * save through one store, let it go out of scope and read through a second one, so that what is
 * checked comes from disk and not from the first store's memory. Others keep two stores open on
 * one folder, or put something in the way of the save file and check that the failure comes back
 * as a status and a log line. Values are compared by type and bits through SameValue where
 * exactness matters.
 */
#include "save/SqliteSaveStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {
using engine::SaveValue;
using platform::SqliteSaveStore;
using platform::SqliteSaveStoreOptions;
using savetest::TempDir;

// Same type and the same bits: a float must come back exactly, NaN payload and sign of zero included.
::testing::AssertionResult SameValue(const SaveValue& expected, const SaveValue& actual) {
  // Must come before the float branch: std::get<float> on actual throws if it holds another type.
  if (expected.index() != actual.index())
    return ::testing::AssertionFailure() << "type " << actual.index() << ", expected " << expected.index();
  if (const float* f = std::get_if<float>(&expected)) {
    // Comparing with == would call a NaN different from itself and would let -0.0 pass for 0.0, so
    // the bits are compared as integers.
    const uint32_t want = std::bit_cast<uint32_t>(*f), got = std::bit_cast<uint32_t>(std::get<float>(actual));
    if (want != got) return ::testing::AssertionFailure() << std::hex << "bits 0x" << got << ", expected 0x" << want;
    return ::testing::AssertionSuccess();
  }
  if (expected != actual) return ::testing::AssertionFailure() << "value differs";
  return ::testing::AssertionSuccess();
}

struct Lines {
  std::vector<std::string> lines;
  // The returned function keeps a pointer to this object, so a Lines must outlive the store that
  // logs to it. The tests declare it before the store, which makes it the last of the two to be
  // destroyed.
  platform::SaveErrorSink sink() {
    return [this](std::string_view l) { lines.emplace_back(l); };
  }
};

TEST(save_store, EveryTypeRoundTripsExactlyAcrossReopen) {
  // The text rows each aim at a way to lose data. "12" would come back as a number if the column
  // converted it, the text with a NUL is built with its length because a plain C string would end
  // at "a", and the long text has 65539 bytes, more than the largest SQLite page, so it must spill
  // over several pages.
  const struct {
    const char* key;
    SaveValue value;
  } cases[] = {
      {"int zero", int32_t{0}},
      {"int min", std::numeric_limits<int32_t>::min()},
      {"int max", std::numeric_limits<int32_t>::max()},
      {"int negative", int32_t{-1}},
      {"float half", 0.5f},
      {"float negative zero", -0.0f},
      {"float smallest denormal", std::numeric_limits<float>::denorm_min()},
      {"float max", std::numeric_limits<float>::max()},
      {"float infinity", -std::numeric_limits<float>::infinity()},
      {"float nan with payload", std::bit_cast<float>(uint32_t{0x7fc12345})},
      {"float tenth", 0.1f},
      {"bool true", true},
      {"bool false", false},
      {"text empty", std::string()},
      {"text digits stay text", std::string("12")},
      {"text utf8", std::string("h\xc3\xa9llo \xe2\x9c\x93")},
      {"text with nul", std::string("a\0b", 3)},
      {"text 64 KiB", std::string(64 * 1024, 'x') + "end"},
  };
  TempDir dir;
  {
    SqliteSaveStore store(dir.path());
    for (const auto& c : cases) ASSERT_TRUE(store.Save(c.key, c.value, "SaveFile.disk").ok()) << c.key;
    for (const auto& c : cases) {
      auto r = store.Load(c.key, "SaveFile.disk");
      ASSERT_TRUE(r.ok()) << c.key << ": " << r.error;
      EXPECT_TRUE(SameValue(c.value, *r.value)) << c.key << " (same handle)";
    }
  }
  // The first store is destroyed by now, so these loads have to open the file again.
  SqliteSaveStore reopened(dir.path());
  for (const auto& c : cases) {
    auto r = reopened.Load(c.key, "SaveFile.disk");
    ASSERT_TRUE(r.ok()) << c.key << ": " << r.error;
    EXPECT_TRUE(SameValue(c.value, *r.value)) << c.key << " (reopened)";
  }
}

TEST(save_store, SecondSaveReplacesValueAndType) {
  TempDir dir;
  {
    SqliteSaveStore store(dir.path());
    ASSERT_TRUE(store.Save("coin", int32_t{5}, "f.disk").ok());
    ASSERT_TRUE(store.Save("coin", std::string("five"), "f.disk").ok());
  }
  SqliteSaveStore store(dir.path());
  auto r = store.Load("coin", "f.disk");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(SameValue(std::string("five"), *r.value));
  // A single listed key shows that the second save replaced the entry and did not add another
  // beside it.
  EXPECT_EQ(store.ListKeys("f.disk").value, std::vector<std::string>{"coin"});
}

TEST(save_store, ReadsOfAMissingFileCreateNothing) {
  TempDir dir;
  const auto folder = dir / "not-yet";
  SqliteSaveStore store(folder);
  EXPECT_FALSE(store.FileExists("SaveFile.disk"));
  // For a missing file, listing succeeds with no keys, while loading a key is an error that names
  // the key.
  auto keys = store.ListKeys("SaveFile.disk");
  ASSERT_TRUE(keys.ok()) << keys.error;
  EXPECT_TRUE(keys.value->empty());
  auto load = store.Load("coin", "SaveFile.disk");
  EXPECT_FALSE(load.ok());
  EXPECT_NE(load.error.find("'coin'"), std::string::npos) << load.error;
  EXPECT_FALSE(store.KeyExists("coin", "SaveFile.disk"));
  EXPECT_TRUE(store.DeleteKey("coin", "SaveFile.disk").ok());
  EXPECT_FALSE(store.Settings("SaveFile.disk").ok());

  EXPECT_FALSE(store.FileExists("SaveFile.disk"));
  // The folder must be absent too: calls that only read or delete must not create it on the way.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(save_store, FirstSaveCreatesFolderAndFile) {
  TempDir dir;
  const auto folder = dir / "a" / "b";
  SqliteSaveStore store(folder);
  ASSERT_TRUE(store.Save("stage", int32_t{1}).ok());
  EXPECT_TRUE(store.FileExists("SaveFile.disk"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "SaveFile.disk"));
  EXPECT_EQ(store.PathOf("SaveFile.disk"), folder / "SaveFile.disk");
}

TEST(save_store, ListsKeysInByteOrderAfterReopen) {
  TempDir dir;
  const std::vector<std::string> saved = {"stage", "Bob", "coin", "bobisClear", "a", "tesmSize"};
  {
    SqliteSaveStore store(dir.path());
    for (const auto& k : saved) ASSERT_TRUE(store.Save(k, true, "f.disk").ok());
  }
  SqliteSaveStore store(dir.path());
  auto keys = store.ListKeys("f.disk");
  ASSERT_TRUE(keys.ok()) << keys.error;
  // Byte order puts capitals first: "Bob" starts with 0x42 and "a" with 0x61, so a listing that
  // ignored case would put "a" ahead of "Bob".
  EXPECT_EQ(*keys.value, (std::vector<std::string>{"Bob", "a", "bobisClear", "coin", "stage", "tesmSize"}));
}

TEST(save_store, DeleteKeyRemovesOnlyThatKeyDurably) {
  TempDir dir;
  {
    SqliteSaveStore store(dir.path());
    ASSERT_TRUE(store.Save("coin", int32_t{10}, "f.disk").ok());
    ASSERT_TRUE(store.Save("stage", int32_t{3}, "f.disk").ok());
    ASSERT_TRUE(store.DeleteKey("coin", "f.disk").ok());
    EXPECT_FALSE(store.KeyExists("coin", "f.disk"));
    EXPECT_TRUE(store.KeyExists("stage", "f.disk"));
    EXPECT_TRUE(store.DeleteKey("coin", "f.disk").ok()) << "deleting an absent key is not an error";
  }
  SqliteSaveStore store(dir.path());
  EXPECT_FALSE(store.Load("coin", "f.disk").ok());
  EXPECT_EQ(store.ListKeys("f.disk").value, std::vector<std::string>{"stage"});
}

TEST(save_store, FilesAreSeparateAndConveniencesUseTheDefaultFile) {
  TempDir dir;
  SqliteSaveStore store(dir.path());
  EXPECT_EQ(store.DefaultFile(), "SaveFile.disk");
  ASSERT_TRUE(store.Save("coin", int32_t{5}, "other.disk").ok());
  // Without a file name the default file is asked, so a coin saved in other.disk is not found. The
  // lookup must not create the default file either, as the next line checks.
  EXPECT_FALSE(store.KeyExists("coin"));
  EXPECT_FALSE(store.FileExists("SaveFile.disk"));

  ASSERT_TRUE(store.Save("ReviewCompleted", true).ok());
  EXPECT_TRUE(store.FileExists("SaveFile.disk"));
  EXPECT_TRUE(store.KeyExists("ReviewCompleted"));
  EXPECT_FALSE(store.KeyExists("ReviewCompleted", "other.disk"));
  // The fallback is the opposite of the stored value, so a load that failed quietly would show up
  // here.
  EXPECT_TRUE(store.LoadOr("ReviewCompleted", false));
  EXPECT_EQ(store.LoadOr("ReviewCompleted", int32_t{7}), 7) << "no conversion between types";
  EXPECT_TRUE(store.LoadOr("Stage4_ReviewDeclined", true)) << "absent key gives the fallback";
}

TEST(save_store, ConfiguredDefaultFileIsUsed) {
  TempDir dir;
  // The third option switches syncing; the settings test below passes false there and gets
  // synchronous 0.
  SqliteSaveStore store(SqliteSaveStoreOptions{dir.path(), "Profile2.disk", true, {}});
  ASSERT_TRUE(store.Save("coin", int32_t{1}).ok());
  EXPECT_TRUE(std::filesystem::exists(dir / "Profile2.disk"));
  EXPECT_FALSE(std::filesystem::exists(dir / "SaveFile.disk"));
}

TEST(save_store, KeysAndValuesWithQuotesAreStoredVerbatim) {
  const std::vector<std::string> hostile = {
      "x'); DROP TABLE save_values; --", "'", "\"", "%_", "?1", "key' OR '1'='1",
  };
  TempDir dir;
  SqliteSaveStore store(dir.path());
  ASSERT_TRUE(store.Save("coin", int32_t{42}, "f.disk").ok());
  // Each text serves as both key and value, so both would break if they were pasted into the SQL
  // instead of bound to it.
  for (const auto& k : hostile) ASSERT_TRUE(store.Save(k, k, "f.disk").ok()) << k;
  for (const auto& k : hostile) {
    auto r = store.Load(k, "f.disk");
    ASSERT_TRUE(r.ok()) << k << ": " << r.error;
    EXPECT_EQ(std::get<std::string>(*r.value), k);
  }
  // The extra one is coin. The full count shows that no statement hidden in a key dropped the
  // table or removed rows.
  EXPECT_EQ(store.ListKeys("f.disk").value->size(), hostile.size() + 1);
  EXPECT_EQ(store.LoadOr("coin", int32_t{0}), 0) << "coin is in f.disk, not the default file";
  EXPECT_TRUE(SameValue(int32_t{42}, *store.Load("coin", "f.disk").value));
}

TEST(save_store, RefusesFileNamesThatLeaveTheFolder) {
  TempDir dir;
  const auto folder = dir / "saves";
  Lines log;
  SqliteSaveStore store(folder, log.sink());
  // Covers an empty name, the two dot names, both kinds of slash and an absolute path, which would
  // replace the folder altogether when joined to it.
  for (const char* name : {"", ".", "..", "../escape.disk", "sub/x.disk", "/tmp/abs.disk", "a\\b.disk"}) {
    auto status = store.Save("coin", int32_t{1}, name);
    EXPECT_FALSE(status.ok()) << "'" << name << "'";
    EXPECT_NE(status.error.find("save file name"), std::string::npos) << status.error;
    EXPECT_FALSE(store.FileExists(name)) << "'" << name << "'";
    EXPECT_FALSE(store.Load("coin", name).ok());
  }
  // With the folder at dir/saves, "../escape.disk" would land here if it were let through.
  EXPECT_FALSE(std::filesystem::exists(dir / "escape.disk"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/abs.disk"));
}

TEST(save_store, FolderThatCannotBeCreatedIsReportedNotThrown) {
  TempDir dir;
  // A plain file as the parent makes creating the folder fail even for root, which a folder
  // without write permission would not.
  savetest::WriteFile(dir / "plain-file", "not a folder");
  Lines log;
  SqliteSaveStore store(dir / "plain-file" / "saves", log.sink());
  auto status = store.Save("coin", int32_t{1});
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error.find("cannot create the save folder"), std::string::npos) << status.error;
  ASSERT_EQ(log.lines.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(log.lines[0].rfind("SqliteSaveStore: ", 0), 0u) << log.lines[0];
  EXPECT_EQ(savetest::ReadFile(dir / "plain-file"), "not a folder");
}

TEST(save_store, SaveFileThatCannotBeOpenedIsReportedAndLeftAlone) {
  TempDir dir;
  // A folder with something in it sits where the save file belongs, so SQLite cannot open it and a
  // simple remove cannot clear it away.
  std::filesystem::create_directories(dir / "SaveFile.disk" / "inside");
  Lines log;
  SqliteSaveStore store(dir.path(), log.sink());
  auto status = store.Save("coin", int32_t{1});
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error.find("cannot open save file"), std::string::npos) << status.error;
  // Unlike a missing file, which lists as empty, one that cannot be opened must report an error.
  EXPECT_FALSE(store.ListKeys("SaveFile.disk").ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "SaveFile.disk" / "inside")) << "not moved aside";
  EXPECT_FALSE(log.lines.empty());
  for (const auto& line : log.lines) EXPECT_EQ(line.find("moved aside"), std::string::npos) << line;
}

TEST(save_store, RunsWalWithFullSyncUnlessSyncIsTurnedOff) {
  TempDir dir;
  SqliteSaveStore durable(dir.path());
  ASSERT_TRUE(durable.Save("coin", int32_t{1}).ok());
  auto s = durable.Settings("SaveFile.disk");
  ASSERT_TRUE(s.ok()) << s.error;
  EXPECT_EQ(s.value->journalMode, "wal");
  EXPECT_EQ(s.value->synchronous, 2) << "FULL";

  // Opened on the file that the first store made, because Settings fails when there is no file.
  // SQLite keeps synchronous per connection, so turning it off here leaves the first store at
  // FULL.
  SqliteSaveStore fast(SqliteSaveStoreOptions{dir.path(), "SaveFile.disk", false, {}});
  auto f = fast.Settings("SaveFile.disk");
  ASSERT_TRUE(f.ok()) << f.error;
  EXPECT_EQ(f.value->synchronous, 0) << "OFF";
}

TEST(save_store, TwoStoresOnOneFolderSeeEachOthersSaves) {
  TempDir dir;
  SqliteSaveStore writer(dir.path());
  SqliteSaveStore reader(dir.path());
  ASSERT_TRUE(writer.Save("coin", int32_t{1}).ok());
  // This load opens the reader's handle. The next save by the writer then tests whether that same
  // handle sees newer data: 1 now, 2 afterwards.
  EXPECT_EQ(reader.LoadOr("coin", int32_t{0}), 1);
  ASSERT_TRUE(writer.Save("coin", int32_t{2}).ok());
  EXPECT_EQ(reader.LoadOr("coin", int32_t{0}), 2) << "the cached handle must not serve a stale snapshot";
  ASSERT_TRUE(reader.DeleteKey("coin", "SaveFile.disk").ok());
  EXPECT_FALSE(writer.KeyExists("coin"));
}

}  // namespace

TEST(save_store, AGroupOfWritesLandsWholeAndADeleteOnlyGroupMakesNoFile) {
  TempDir dir;
  {
    SqliteSaveStore store(dir.path());
    // An entry without a value stands for a delete, and deleting a key that was never saved
    // succeeds.
    EXPECT_TRUE(store.SaveAll({{"gone", std::nullopt}}, "SaveFile.disk").ok());
    EXPECT_FALSE(store.FileExists("SaveFile.disk")) << "a group of deletes created the file";
    // Gives the group below a real entry to delete, next to the three it adds.
    ASSERT_TRUE(store.Save("old", SaveValue(int32_t{1})).ok());
    const engine::SaveStatus s = store.SaveAll(
        {{"coin", SaveValue(int32_t{4000})}, {"old", std::nullopt}, {"fill", SaveValue(0.25f)}, {"name", SaveValue(std::string("a"))}},
        "SaveFile.disk");
    ASSERT_TRUE(s.ok()) << s.error;
  }
  SqliteSaveStore store(dir.path());
  const auto keys = store.ListKeys("SaveFile.disk");
  ASSERT_TRUE(keys.ok());
  EXPECT_EQ(*keys.value, (std::vector<std::string>{"coin", "fill", "name"}));
  EXPECT_EQ(store.LoadOr("coin", int32_t{0}), 4000);
  EXPECT_EQ(store.LoadOr("fill", 0.0f), 0.25f);
  // The handle is left out of any transaction: a single save after the group commits on its own.
  ASSERT_TRUE(store.Save("after", SaveValue(true)).ok());
  // Opened while the first store is still alive: a write left in an open transaction would be
  // visible to that store but not to this one.
  SqliteSaveStore other(dir.path());
  EXPECT_TRUE(other.LoadOr("after", false));
}

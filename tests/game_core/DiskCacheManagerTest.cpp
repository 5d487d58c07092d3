/*
 * These tests run the disk cache against an in-memory store whose reads and writes can be made to
 * fail. At creation the cache reads the whole file into memory; from then on loads are answered
 * from memory, and saves go to memory and to the file. When the file can't be read or written, the
 * cache keeps playing from memory, remembers what it owes the file and catches up on a later call.
 * Most tests therefore prepare the store, call Boot(), and compare what the cache answers with
 * what the store holds.
 */
#include <gtest/gtest.h>

#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "save/MemorySaveStore.h"

using namespace engine;
using namespace game;

namespace {

struct DiskCacheTest : ::testing::Test {
  platform::MemorySaveStore store;
  std::unique_ptr<World> world;

  // The store is attached before AddComponent, because the creation hook reads the file during
  // that call. Rows and read faults have to be set before Boot() to be part of the first read. The
  // world owns the returned cache.
  DiskCacheManager& Boot() {
    world = std::make_unique<World>();
    world->time.fixedStep = 1.0f / 60.0f;
    world->saveStore = &store;
    return world->CreateGameObject("DiskCache").AddComponent<DiskCacheManager>();
  }
  void TearDown() override { world.reset(); }
};

}  // namespace

TEST_F(DiskCacheTest, FirstRunStartsEmptyWithTheNotFoundLine) {
  LogCapture log;
  DiskCacheManager& cache = Boot();
  EXPECT_TRUE(log.Has(LogLevel::Info, "Disk file not found, initializing empty cache"));
  EXPECT_TRUE(cache.isInitialized());
  // The default's type chooses the type that is asked for, and a missing key gives the default
  // back without adding a row.
  EXPECT_EQ(cache.Load(KeyStore::StageKey, 1), 1);
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, 0), 0);
}

TEST_F(DiskCacheTest, ReadsEveryKeyOnceWithItsType) {
  store.Save("coin", int32_t{120});
  store.Save("fillAmount", 0.25f);
  store.Save("adaptiveHazardHistory_stage_2", std::string("1101"));
  LogCapture log;
  DiskCacheManager& cache = Boot();
  EXPECT_TRUE(log.Has(LogLevel::Info, "DiskCacheManager initialized with 3 keys"));
  EXPECT_EQ(cache.Load("coin", 0), 120);
  EXPECT_EQ(cache.Load("fillAmount", 0.0f), 0.25f);
  EXPECT_EQ(cache.Load("adaptiveHazardHistory_stage_2", ""), "1101");
  // Memory answers from now on: a read failure of the store changes nothing.
  store.FailReads("disk gone");
  // Reads fail from here on, so 120 can only come from memory.
  EXPECT_EQ(cache.Load("coin", 0), 120);
}

TEST_F(DiskCacheTest, TypeMismatchLogsAndGivesTheDefaultWithoutConversion) {
  DiskCacheManager& cache = Boot();
  cache.Save(KeyStore::CoinKey, int32_t{5});
  LogCapture log;
  // The key holds an Int32 and 0.0f asks for a Single. The 5 is not converted to 5.0; the caller
  // gets its default, and the stored value stays as it was.
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, 0.0f), 0.0f);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Type mismatch for key 'coin'. Expected Single, got Int32"));
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, 0), 5);
  // Saving again with another type: the new type wins in memory and in the file.
  cache.Save(KeyStore::CoinKey, std::string("five"));
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, ""), "five");
  // std::get throws if the row holds another type, so this checks the type in the file as well as
  // the value.
  EXPECT_EQ(std::get<std::string>(*store.Load("coin", "SaveFile.disk").value), "five");
}

TEST_F(DiskCacheTest, SaveWritesThroughAndLogsAndAFailedWriteKeepsMemory) {
  DiskCacheManager& cache = Boot();
  {
    LogCapture log;
    cache.Save("ReviewCompleted", true);
    EXPECT_TRUE(log.Has(LogLevel::Info, "DiskCacheManager: Saved key 'ReviewCompleted' with value 'True'"));
  }
  store.FailWrites("disk full");
  LogCapture log;
  cache.Save(KeyStore::StageKey, int32_t{4});
  EXPECT_TRUE(log.Has(LogLevel::Error, "DiskCacheManager: Failed to save key 'stage': disk full"));
  // Memory has 4 while the file has no such row, so the game goes on with the new value after a
  // failed write.
  EXPECT_EQ(cache.Load(KeyStore::StageKey, 1), 4);
  EXPECT_FALSE(store.KeyExists("stage"));
  store.FailWrites(std::nullopt);
  // Memory already holds this same 4, yet the save must still reach the file; skipping equal
  // values would leave the row missing.
  cache.Save(KeyStore::StageKey, int32_t{4});
  EXPECT_TRUE(store.KeyExists("stage"));
}

TEST_F(DiskCacheTest, UnreadableFileGivesAnEmptyInitialisedCache) {
  store.Save("coin", int32_t{9});
  store.FailReads("file is not a database");
  LogCapture log;
  DiskCacheManager& cache = Boot();
  EXPECT_TRUE(log.Has(LogLevel::Error, "Failed to load Disk cache: file is not a database"));
  EXPECT_TRUE(cache.isInitialized());
  // The row is still in the store, but the cache knows only what it has managed to read.
  EXPECT_FALSE(cache.KeyExists("coin"));
  EXPECT_EQ(cache.Load("coin", 0), 0);
}

TEST_F(DiskCacheTest, BeforeInitialisationReadsAndWritesGoToTheStore) {
  // A cache component added to an inactive object has not run its creation hook yet.
  world = std::make_unique<World>();
  world->saveStore = &store;
  GameObject& o = world->CreateGameObject("DiskCache");
  // Switched off before AddComponent, since adding to an active object would run the creation hook
  // at once.
  o.SetActive(false);
  DiskCacheManager& cache = o.AddComponent<DiskCacheManager>();
  LogCapture log;
  cache.Save("stage", int32_t{3});
  EXPECT_TRUE(log.Has(LogLevel::Warning, "DiskCacheManager not initialized yet, saving key 'stage' directly to disk"));
  EXPECT_EQ(cache.Load("stage", 1), 3);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "DiskCacheManager not initialized, loading directly from disk"));
  EXPECT_FALSE(cache.KeyExists("stage")) << "memory learns the key only when it reads the file";
  // Waking the object runs the hook within this call. It reads the file and finds the row that was
  // saved directly.
  o.SetActive(true);
  EXPECT_TRUE(cache.KeyExists("stage"));
}

TEST_F(DiskCacheTest, DeleteKeyRemovesFromMemoryAndFile) {
  DiskCacheManager& cache = Boot();
  cache.Save("chibiOpen", int32_t{1200});
  cache.DeleteKey("chibiOpen");
  EXPECT_FALSE(cache.KeyExists("chibiOpen"));
  EXPECT_FALSE(store.KeyExists("chibiOpen"));
}

TEST_F(DiskCacheTest, ASecondCacheInALaterSceneDestroysItself) {
  DiskCacheManager& first = Boot();
  world->CreateGameObject("DiskCache2").AddComponent<DiskCacheManager>();
  // The duplicate is gone only after a frame has run, so the count is taken after it.
  world->RunFrames(1);
  EXPECT_EQ(DiskCacheManager::Instance(), &first);
  std::vector<DiskCacheManager*> all;
  world->FindObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 1u);
}

// A save file that exists but cannot be read now (a lock, a full disk) is never written over:
// saves wait in memory, the read is retried with each save, and the two are merged.
TEST_F(DiskCacheTest, TransientReadFailureWritesNothingUntilTheFileIsRead) {
  store.Save("coin", int32_t{5000});
  store.Save("stage", int32_t{7});
  store.Save("chibiOpen", int32_t{1400});
  store.Save("Runner2", true);
  store.FailReads("database is locked");
  // Taken after the rows above were stored, so any later increase would be a write made by the
  // cache.
  const int savesBefore = store.SaveCalls();
  LogCapture log;
  DiskCacheManager& cache = Boot();
  EXPECT_TRUE(log.Has(LogLevel::Error, "Failed to load Disk cache: database is locked"));
  EXPECT_TRUE(log.Contains("DiskCacheManager: progress can't be saved right now (database is locked)"));
  EXPECT_TRUE(cache.isInitialized());
  EXPECT_TRUE(cache.SaveBlocked());
  EXPECT_EQ(cache.SaveBlockedReason(), "database is locked");

  // The game plays on: a blind write, and a value built on a default.
  cache.Save("selectedChibi", int32_t{2});
  // The cache can't know the real 5000 yet and gives the default. It notes that the game has seen
  // a default for this key, which decides the merge later.
  const int32_t coin = cache.Load(KeyStore::CoinKey, 0);
  EXPECT_EQ(coin, 0);
  cache.Save(KeyStore::CoinKey, coin + 10);
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, 0), 10) << "memory answers with what the game saved";
  EXPECT_EQ(store.SaveCalls(), savesBefore) << "nothing may reach the file before it was read";
  EXPECT_TRUE(log.Contains("DiskCacheManager: Kept key 'coin' in memory"));

  // The fault clears; the next save reads the file and merges.
  store.FailReads(std::nullopt);
  log.Clear();
  // Saving an unrelated key is enough: it retries the read, merges the waiting saves with the rows
  // of the file and writes the result.
  cache.Save(KeyStore::FillAmountKey, 0.5f);
  EXPECT_FALSE(cache.SaveBlocked());
  EXPECT_TRUE(log.Has(LogLevel::Info, "DiskCacheManager: progress is saved again"));
  // The game loaded 0 and saved 0 + 10, so the 10 rests on a default and the file's 5000 wins.
  // Writing it would have cost the player 4990 coins.
  EXPECT_EQ(std::get<int32_t>(*store.Load("coin", "SaveFile.disk").value), 5000) << "the default-built 10 lost";
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, 0), 5000);
  // This key was saved without being loaded first, so the value doesn't rest on a default and
  // replaces whatever the file has.
  EXPECT_EQ(std::get<int32_t>(*store.Load("selectedChibi", "SaveFile.disk").value), 2) << "a blind save is written";
  EXPECT_EQ(std::get<float>(*store.Load("fillAmount", "SaveFile.disk").value), 0.5f);
  EXPECT_EQ(cache.Load(KeyStore::StageKey, 1), 7) << "rows the game did not touch come from the file";
  EXPECT_TRUE(cache.KeyExists("Runner2"));
  EXPECT_EQ(cache.Load(KeyStore::ChibiOpenKey, 1000), 1400);
}

TEST_F(DiskCacheTest, ASaveBuiltOnADefaultIsRefusedUntilTheGameReadsTheKeyAgain) {
  store.Save("coin", int32_t{5000});
  store.FailReads("disk I/O error");
  DiskCacheManager& cache = Boot();
  const int32_t seen = cache.Load(KeyStore::CoinKey, 0);  // a component copies the default at creation
  store.FailReads(std::nullopt);
  // After this save the file has been read and nothing is blocked, but the coin value held in seen
  // is still the old default.
  cache.Save(KeyStore::StageKey, int32_t{2});  // some other save reads the file
  ASSERT_FALSE(cache.SaveBlocked());

  LogCapture log;
  // Tries to write 0 + 25 = 25 over 5000. The cache refuses because the key has not been loaded
  // again since its default was given out.
  cache.Save(KeyStore::CoinKey, seen + 25);  // the component still works from its default
  EXPECT_TRUE(log.Contains("DiskCacheManager: Kept key 'coin' as the save file holds it"));
  EXPECT_EQ(std::get<int32_t>(*store.Load("coin", "SaveFile.disk").value), 5000);
  // Once it reads the key again, its saves are built on the real value and go through.
  cache.Save(KeyStore::CoinKey, cache.Load(KeyStore::CoinKey, 0) + 25);
  // The load returned 5000 and cleared the refusal, so 5000 + 25 is written.
  EXPECT_EQ(std::get<int32_t>(*store.Load("coin", "SaveFile.disk").value), 5025);
}

TEST_F(DiskCacheTest, LoadsRetryTheReadWhenDueAndDeletesWaitToo) {
  store.Save("coin", int32_t{300});
  store.Save("chibiOpen", int32_t{1200});
  store.FailReads("database is locked");
  world = std::make_unique<World>();
  world->saveStore = &store;
  GameObject& o = world->CreateGameObject("DiskCache");
  o.SetActive(false);
  DiskCacheManager& cache = o.AddComponent<DiskCacheManager>();
  // Has to be set before the hook runs, which is why the object is inactive. With 0 seconds the
  // next load may retry the read at once instead of waiting.
  cache.readRetrySeconds = 0;
  o.SetActive(true);
  cache.DeleteKey(KeyStore::ChibiOpenKey);
  EXPECT_TRUE(store.KeyExists("chibiOpen")) << "a delete waits for the read like a save";
  // The key already counts as deleted for the game, although the row is still in the file.
  EXPECT_FALSE(cache.KeyExists(KeyStore::ChibiOpenKey));
  store.FailReads(std::nullopt);
  // This one load reads the file, and the delete that was waiting is carried out in the same call.
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, 0), 300) << "the next load retries the read";
  EXPECT_FALSE(store.KeyExists("chibiOpen")) << "and the owed delete is done";
  EXPECT_FALSE(cache.KeyExists(KeyStore::ChibiOpenKey));
  EXPECT_FALSE(cache.SaveBlocked());
}

TEST_F(DiskCacheTest, FailedWritesAreOwedAndAllWrittenWhenTheFaultClears) {
  DiskCacheManager& cache = Boot();
  store.FailWrites("database or disk is full");
  LogCapture log;
  cache.Save(KeyStore::CoinKey, int32_t{40});
  cache.Save(KeyStore::StageKey, int32_t{3});
  // Failed writes block saving in the same way as a failed read, though here the file itself was
  // read.
  EXPECT_TRUE(cache.SaveBlocked());
  EXPECT_TRUE(log.Has(LogLevel::Error, "DiskCacheManager: Failed to save key 'stage': database or disk is full"));
  // Two saves failed and each logged its own error, but the warning comes only when the blocked
  // state begins.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "the notice is logged once, not per save";
  store.FailWrites(std::nullopt);
  // The first save after the fault also writes the two that are owed, so all three rows are in the
  // file without another save of coin or stage.
  cache.Save(KeyStore::IncomeUpgradeKey, int32_t{1});
  EXPECT_FALSE(cache.SaveBlocked());
  EXPECT_EQ(store.LoadOr("coin", int32_t{0}), 40);
  EXPECT_EQ(store.LoadOr("stage", int32_t{0}), 3);
  EXPECT_EQ(store.LoadOr("incomeUpgrade", int32_t{0}), 1);
}

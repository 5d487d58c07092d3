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
  EXPECT_EQ(cache.Load("coin", 0), 120);
}

TEST_F(DiskCacheTest, TypeMismatchLogsAndGivesTheDefaultWithoutConversion) {
  DiskCacheManager& cache = Boot();
  cache.Save(KeyStore::CoinKey, int32_t{5});
  LogCapture log;
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, 0.0f), 0.0f);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Type mismatch for key 'coin'. Expected Single, got Int32"));
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, 0), 5);
  // Saving again with another type: the new type wins in memory and in the file.
  cache.Save(KeyStore::CoinKey, std::string("five"));
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, ""), "five");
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
  EXPECT_EQ(cache.Load(KeyStore::StageKey, 1), 4);
  EXPECT_FALSE(store.KeyExists("stage"));
  store.FailWrites(std::nullopt);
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
  EXPECT_FALSE(cache.KeyExists("coin"));
  EXPECT_EQ(cache.Load("coin", 0), 0);
}

TEST_F(DiskCacheTest, BeforeInitialisationReadsAndWritesGoToTheStore) {
  // A cache component added to an inactive object has not run its creation hook yet.
  world = std::make_unique<World>();
  world->saveStore = &store;
  GameObject& o = world->CreateGameObject("DiskCache");
  o.SetActive(false);
  DiskCacheManager& cache = o.AddComponent<DiskCacheManager>();
  LogCapture log;
  cache.Save("stage", int32_t{3});
  EXPECT_TRUE(log.Has(LogLevel::Warning, "DiskCacheManager not initialized yet, saving key 'stage' directly to disk"));
  EXPECT_EQ(cache.Load("stage", 1), 3);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "DiskCacheManager not initialized, loading directly from disk"));
  EXPECT_FALSE(cache.KeyExists("stage")) << "memory learns the key only when it reads the file";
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
  world->RunFrames(1);
  EXPECT_EQ(DiskCacheManager::Instance(), &first);
  std::vector<DiskCacheManager*> all;
  world->FindObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 1u);
}

// What the game does with its save file for each kind of fault, on real files: one folder per case,
// the real SQLite store, the real save cache.
//
//   damaged (garbage, another program's database, truncated, zero bytes, a broken -wal):
//     moved aside with a timestamp and a log line; a fresh save starts.
//   readable but not writable now (folder read-only, folder is a file, save path a folder or a
//   FIFO, file unreadable by permissions, a lock held by another process, a full disk):
//     never moved aside nor overwritten with defaults; the game plays on from what it could read
//     (or from defaults), SaveBlocked() holds and the notice is logged, the next save retries,
//     and once the fault clears everything owed is written.
//   committed saves still in the -wal: kept.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FaultRig.h"
#include "TempDir.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "save/SqliteSaveStore.h"

namespace {
namespace fs = std::filesystem;
using game::DiskCacheManager;
using game::KeyStore;
using platform::SqliteSaveStore;
using savetest::ReadFile;
using savetest::WriteFile;

constexpr int32_t kNoFile = -1;      // no save file at all
constexpr int32_t kUnreadable = -2;  // a file an independent store could not read
constexpr int kSeededRows = 36;      // "coin" = 5000 and 35 more

struct Rig {
  fs::path root;  // the case's own folder
  fs::path dir;   // the save folder
  std::unique_ptr<faultrig::Tmpfs> tmpfs;
  std::unique_ptr<faultrig::LockHolder> lock;
  std::string originalMain, originalWal;  // damaged cases: the bytes the aside copy must keep
  fs::path file() const { return dir / "SaveFile.disk"; }
  fs::path wal() const { return dir / "SaveFile.disk-wal"; }
};

void Seed(const fs::path& dir) {
  SqliteSaveStore store(dir);
  for (int i = 0; i < kSeededRows - 1; ++i) store.Save("row" + std::to_string(i), int32_t{i});
  store.Save(KeyStore::CoinKey, int32_t{5000});
}

void Sql(const fs::path& db, const char* sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
  sqlite3_close(h);
}

void KeepOriginal(Rig& rig) {
  rig.originalMain = ReadFile(rig.file());
  rig.originalWal = fs::exists(rig.wal()) ? ReadFile(rig.wal()) : "";
}

// What an independent store finds in the folder: the row count and two values.
struct DiskView {
  int rows = kNoFile;
  int32_t coin = kNoFile;
  int32_t stage = kNoFile;
};

DiskView Look(const fs::path& dir, int* movedLines) {
  DiskView v;
  SqliteSaveStore store(dir, [movedLines](std::string_view line) {
    if (line.find("moved aside") != std::string_view::npos) ++*movedLines;
  });
  if (!store.FileExists("SaveFile.disk")) return v;
  auto keys = store.ListKeys("SaveFile.disk");
  if (!keys.ok()) return {kUnreadable, kUnreadable, kUnreadable};
  v.rows = static_cast<int>(keys.value->size());
  v.coin = store.LoadOr(KeyStore::CoinKey, kNoFile);
  v.stage = store.LoadOr(KeyStore::StageKey, kNoFile);
  return v;
}

// What the game did, gathered in one plain record (a case may run in a child process).
struct Outcome {
  bool ran = false;
  int32_t coinSeen = kNoFile;         // the game's read of "coin" at boot
  bool blockedWhileFaulted = false;   // SaveBlocked() after a save during the fault
  bool noticeLogged = false;          // "progress can't be saved right now" in the log
  bool objectUntouched = true;        // a folder or FIFO in the save file's place is still there
  DiskView before;                    // once the fault cleared, before the game saved again
  DiskView after;                     // after the next save
  bool blockedAfterClear = true;      // SaveBlocked() after that save
  int movedLines = 0;                 // "moved aside" lines from any store
  int asideFiles = 0;                 // "SaveFile.disk.corrupt-*" main files in the folder
  bool asideIntact = false;           // the aside copy (and its -wal) hold the original bytes
};

struct FaultCase {
  const char* name;
  bool seeded;      // a real save (coin 5000 and 35 more rows) exists before the fault
  bool needsMount;  // the case runs on a private tmpfs
  bool otherUser;   // permissions must count, so it runs as an unprivileged user
  std::function<void(Rig&)> make;
  std::function<void(Rig&)> clear;  // empty: the fault is damage, nothing clears it
  int32_t coinSeen;                 // expected read of "coin" at boot
  DiskView before, after;           // expected disk views
};

Outcome Play(Rig& rig, const FaultCase& c) {
  Outcome o;
  if (c.seeded) Seed(rig.dir);
  c.make(rig);
  const std::string placeholder = fs::exists(fs::symlink_status(rig.file())) && !fs::is_regular_file(rig.file())
                                      ? rig.file().string()
                                      : "";
  {
    engine::LogCapture log;
    engine::World world;
    SqliteSaveStore store(rig.dir, [&o](std::string_view line) {
      if (line.find("moved aside") != std::string_view::npos) ++o.movedLines;
    });
    world.saveStore = &store;
    DiskCacheManager& cache = world.CreateGameObject("DiskCache").AddComponent<DiskCacheManager>();
    o.coinSeen = cache.Load(KeyStore::CoinKey, int32_t{0});
    cache.Save(KeyStore::CoinKey, o.coinSeen + 10);
    o.blockedWhileFaulted = cache.SaveBlocked();
    o.noticeLogged = log.Contains("DiskCacheManager: progress can't be saved right now");
    if (!placeholder.empty()) o.objectUntouched = fs::exists(fs::symlink_status(placeholder));
    if (c.clear) c.clear(rig);
    o.before = Look(rig.dir, &o.movedLines);
    cache.Save(KeyStore::StageKey, int32_t{4});
    o.blockedAfterClear = cache.SaveBlocked();
  }
  o.after = Look(rig.dir, &o.movedLines);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(rig.dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("SaveFile.disk.corrupt-", 0) != 0 || name.ends_with("-wal") || name.ends_with("-shm")) continue;
    ++o.asideFiles;
    o.asideIntact = ReadFile(entry.path()) == rig.originalMain &&
                    (fs::exists(entry.path().string() + "-wal") ? ReadFile(entry.path().string() + "-wal") : "") ==
                        rig.originalWal;
  }
  o.ran = true;
  return o;
}

// ---- The cases ------------------------------------------------------------------------------

const DiskView kFreshAfterDamage{1, 10, kNoFile};
const DiskView kFreshAfterDamageSaved{2, 10, 4};

const FaultCase kCases[] = {
    // Damaged: moved aside, a fresh save starts.
    {"garbage", false, false, false, [](Rig& r) { WriteFile(r.file(), std::string(5000, 'z')), KeepOriginal(r); }, {},
     0, kFreshAfterDamage, kFreshAfterDamageSaved},
    {"another program's database", false, false, false,
     [](Rig& r) { Sql(r.file(), "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a', 1);"), KeepOriginal(r); },
     {}, 0, kFreshAfterDamage, kFreshAfterDamageSaved},
    {"truncated", true, false, false,
     [](Rig& r) {
       {
         SqliteSaveStore store(r.dir);
         for (int i = 0; i < 200; ++i) store.Save("big" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26)));
       }
       fs::resize_file(r.file(), fs::file_size(r.file()) / 2 + 100);
       KeepOriginal(r);
     },
     {}, 0, kFreshAfterDamage, kFreshAfterDamageSaved},
    {"zero bytes", false, false, false, [](Rig& r) { WriteFile(r.file(), ""), KeepOriginal(r); }, {}, 0,
     kFreshAfterDamage, kFreshAfterDamageSaved},
    {"damaged wal", true, false, false, [](Rig& r) { WriteFile(r.wal(), std::string(4096, 'w')), KeepOriginal(r); }, {},
     0, kFreshAfterDamage, kFreshAfterDamageSaved},

    // Committed saves that never left the -wal (what a kill leaves) are read, not set aside.
    {"committed saves in the wal", false, false, false,
     [](Rig& r) {
       const fs::path live = r.root / "live";
       SqliteSaveStore store(live);
       store.Save("row0", int32_t{0});  // opened first and kept open: the seeding store's close
       Seed(live);                      // is not the last one, so nothing is checkpointed
       fs::copy_file(live / "SaveFile.disk", r.file());
       fs::copy_file(live / "SaveFile.disk-wal", r.wal());
     },
     {}, 5000, {kSeededRows, 5010, kNoFile}, {kSeededRows + 1, 5010, 4}},

    // Readable but not writable now: kept, the game plays on, everything owed is written later.
    {"folder read-only", true, true, false, [](Rig& r) { r.tmpfs->SetReadOnly(true); },
     [](Rig& r) { r.tmpfs->SetReadOnly(false); }, 5000, {kSeededRows, 5000, kNoFile}, {kSeededRows + 1, 5010, 4}},
    {"folder is a file", false, false, false, [](Rig& r) { fs::remove_all(r.dir), WriteFile(r.dir, "a file"); },
     [](Rig& r) { fs::remove(r.dir); }, 0, {}, {2, 10, 4}},
    {"save path is a folder", false, false, false, [](Rig& r) { fs::create_directories(r.file() / "inside"); },
     [](Rig& r) { fs::remove_all(r.file()); }, 0, {}, {2, 10, 4}},
    {"save path is a FIFO", false, false, false, [](Rig& r) { mkfifo(r.file().c_str(), 0644); },
     [](Rig& r) { fs::remove(r.file()); }, 0, {}, {2, 10, 4}},
    {"file unreadable by permissions", true, false, true, [](Rig& r) { chmod(r.file().c_str(), 0); },
     [](Rig& r) { chmod(r.file().c_str(), 0600); }, 0, {kSeededRows, 5000, kNoFile}, {kSeededRows + 1, 5000, 4}},
    {"lock held by another process", true, false, false,
     [](Rig& r) { r.lock = std::make_unique<faultrig::LockHolder>(r.file(), 30); },
     [](Rig& r) { r.lock->Release(); }, 0, {kSeededRows, 5000, kNoFile}, {kSeededRows + 1, 5000, 4}},
    {"full disk", true, true, false, [](Rig& r) { faultrig::FillDisk(r.root / "mnt" / "filler"); },
     [](Rig& r) { fs::remove(r.root / "mnt" / "filler"); }, 5000, {kSeededRows, 5000, kNoFile},
     {kSeededRows + 1, 5010, 4}},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class save_faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(save_faults, BehavesAsItsClassSays) {
  const FaultCase& c = GetParam();
  savetest::TempDir temp;
  Rig rig;
  rig.root = temp.path();
  rig.dir = rig.root / "saves";
  if (c.needsMount) {
    if (std::string why = faultrig::PrivateMountsUnavailable(); !why.empty()) GTEST_SKIP() << why;
    fs::create_directories(rig.root / "mnt");
    rig.tmpfs = std::make_unique<faultrig::Tmpfs>(rig.root / "mnt", 1 << 20);
    ASSERT_TRUE(rig.tmpfs->error().empty()) << rig.tmpfs->error();
    rig.dir = rig.root / "mnt" / "saves";
  }
  fs::create_directories(rig.dir);

  Outcome o;
  if (c.otherUser) {
    if (geteuid() == 0) {  // the folders become the unprivileged user's own
      ASSERT_EQ(chown(rig.root.c_str(), faultrig::kNobody, faultrig::kNobody), 0);
      ASSERT_EQ(chown(rig.dir.c_str(), faultrig::kNobody, faultrig::kNobody), 0);
    }
    o = faultrig::AsUnprivilegedUser<Outcome>([&] { return Play(rig, c); });
    ASSERT_TRUE(o.ran) << "the unprivileged run did not report back";
  } else {
    o = Play(rig, c);
  }

  const bool damaged = !c.clear && c.coinSeen == 0;
  EXPECT_EQ(o.coinSeen, c.coinSeen);
  EXPECT_EQ(o.before.rows, c.before.rows);
  EXPECT_EQ(o.before.coin, c.before.coin) << "what the fault left on disk";
  EXPECT_EQ(o.after.rows, c.after.rows);
  EXPECT_EQ(o.after.coin, c.after.coin);
  EXPECT_EQ(o.after.stage, c.after.stage);
  EXPECT_FALSE(o.blockedAfterClear) << "everything owed is written once the fault is gone";
  if (damaged) {
    EXPECT_EQ(o.movedLines, 1);
    EXPECT_EQ(o.asideFiles, 1);
    EXPECT_TRUE(o.asideIntact) << "the copy set aside holds the file (and its log) as found";
    EXPECT_FALSE(o.blockedWhileFaulted);
  } else {
    EXPECT_EQ(o.movedLines, 0) << "a file that is only hard to reach is never set aside";
    EXPECT_EQ(o.asideFiles, 0);
    EXPECT_TRUE(o.objectUntouched);
    if (c.clear) {
      EXPECT_TRUE(o.blockedWhileFaulted) << "the game must be told progress is not being saved";
      EXPECT_TRUE(o.noticeLogged);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, save_faults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           std::string n;
                           for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// ---- The two probes that found the fault ------------------------------------------------------

// Every seeded row still holds its value.
void ExpectSeededRowsIntact(const fs::path& dir) {
  SqliteSaveStore store(dir);
  for (int i = 0; i < kSeededRows - 1; ++i) EXPECT_EQ(store.LoadOr("row" + std::to_string(i), kNoFile), i) << i;
}

// Another process holds the save for 3 s while the game starts; the game reads coin (a default)
// and saves coin + 10 once the lock is gone. Before the mend the coin row then read 10.
TEST(save_fault_probes, ALockAtStartNeverCostsTheRealCoins) {
  savetest::TempDir temp;
  Seed(temp.path());
  faultrig::LockHolder lock(temp / "SaveFile.disk", 3);
  ASSERT_TRUE(lock.locked());

  engine::World world;
  SqliteSaveStore store(temp.path(), [](std::string_view) {});
  world.saveStore = &store;
  DiskCacheManager& cache = world.CreateGameObject("DiskCache").AddComponent<DiskCacheManager>();
  const int32_t coin = cache.Load(KeyStore::CoinKey, int32_t{0});
  EXPECT_EQ(coin, 0);
  EXPECT_TRUE(cache.SaveBlocked());
  lock.WaitForTheEnd();  // the other process lets go after its 3 s
  cache.Save(KeyStore::CoinKey, coin + 10);

  int moved = 0;
  const DiskView v = Look(temp.path(), &moved);
  EXPECT_EQ(v.coin, 5000);
  EXPECT_EQ(v.rows, kSeededRows);
  EXPECT_EQ(moved, 0);
  ExpectSeededRowsIntact(temp.path());
  EXPECT_FALSE(cache.SaveBlocked());
  // Read again, the coins are the real ones and the next save builds on them.
  cache.Save(KeyStore::CoinKey, cache.Load(KeyStore::CoinKey, int32_t{0}) + 10);
  EXPECT_EQ(Look(temp.path(), &moved).coin, 5010);
}

// The disk is full when the game starts and is freed half-way through a run.
TEST(save_fault_probes, AFullDiskFreedMidRunGetsEverySaveItWasOwed) {
  if (std::string why = faultrig::PrivateMountsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  savetest::TempDir temp;
  faultrig::Tmpfs tmpfs(temp.path(), 1 << 20);
  ASSERT_TRUE(tmpfs.error().empty()) << tmpfs.error();
  const fs::path dir = temp / "saves";
  Seed(dir);
  ASSERT_GT(faultrig::FillDisk(temp / "filler"), 0u);

  engine::World world;
  SqliteSaveStore store(dir, [](std::string_view) {});
  world.saveStore = &store;
  DiskCacheManager& cache = world.CreateGameObject("DiskCache").AddComponent<DiskCacheManager>();
  const int32_t coin = cache.Load(KeyStore::CoinKey, int32_t{0});
  EXPECT_EQ(coin, 5000) << "a full disk still lets the game show the player's progress";
  cache.Save(KeyStore::CoinKey, coin + 10);
  cache.Save(KeyStore::StageKey, int32_t{2});
  cache.Save(KeyStore::FillAmountKey, 0.25f);
  EXPECT_TRUE(cache.SaveBlocked());
  EXPECT_FALSE(cache.SaveBlockedReason().empty());

  fs::remove(temp / "filler");
  cache.Save(KeyStore::IncomeUpgradeKey, int32_t{1});
  EXPECT_FALSE(cache.SaveBlocked());
  SqliteSaveStore check(dir);
  EXPECT_EQ(check.LoadOr(KeyStore::CoinKey, kNoFile), 5010);
  EXPECT_EQ(check.LoadOr(KeyStore::StageKey, kNoFile), 2);
  EXPECT_EQ(check.LoadOr(KeyStore::FillAmountKey, -1.0f), 0.25f);
  EXPECT_EQ(check.LoadOr(KeyStore::IncomeUpgradeKey, kNoFile), 1);
  ExpectSeededRowsIntact(dir);
}

// A purchase (coins, the next price, the runner) made as one batch while another process holds
// the save: nothing of it reaches the file, all of it is owed, and it lands whole, in one write,
// once the lock is gone.
TEST(save_fault_probes, ABatchMadeUnderALockIsOwedWholeAndLandsWhole) {
  savetest::TempDir temp;
  Seed(temp.path());
  engine::World world;
  SqliteSaveStore store(temp.path(), [](std::string_view) {});
  world.saveStore = &store;
  DiskCacheManager& cache = world.CreateGameObject("DiskCache").AddComponent<DiskCacheManager>();
  ASSERT_EQ(cache.Load(KeyStore::CoinKey, int32_t{0}), 5000);
  ASSERT_FALSE(cache.SaveBlocked());

  store.Close("SaveFile.disk");  // an open handle's shared hold would keep the other process out
  auto lock = std::make_unique<faultrig::LockHolder>(temp / "SaveFile.disk", 30);
  ASSERT_TRUE(lock->locked());
  {
    const DiskCacheManager::SaveBatch purchase(&cache);
    cache.Save(KeyStore::CoinKey, int32_t{4000});
    cache.Save(KeyStore::ChibiOpenKey, int32_t{1200});
    cache.Save("Runner", true);
  }
  EXPECT_TRUE(cache.SaveBlocked());
  EXPECT_EQ(cache.Load(KeyStore::CoinKey, int32_t{0}), 4000) << "the game plays on from its own copy";
  lock->Release();
  lock.reset();
  int moved = 0;
  EXPECT_EQ(Look(temp.path(), &moved).coin, 5000) << "a failed batch left part of itself in the file";
  {
    SqliteSaveStore check(temp.path());
    EXPECT_FALSE(check.KeyExists("Runner", "SaveFile.disk"));
    EXPECT_FALSE(check.KeyExists(KeyStore::ChibiOpenKey, "SaveFile.disk"));
  }
  cache.Save(KeyStore::StageKey, int32_t{2});  // the next save pays what is owed, all in one write
  EXPECT_FALSE(cache.SaveBlocked());
  SqliteSaveStore check(temp.path());
  EXPECT_EQ(check.LoadOr(KeyStore::CoinKey, kNoFile), 4000);
  EXPECT_EQ(check.LoadOr(KeyStore::ChibiOpenKey, kNoFile), 1200);
  EXPECT_EQ(check.LoadOr("Runner", false), true);
  EXPECT_EQ(check.LoadOr(KeyStore::StageKey, kNoFile), 2);
  EXPECT_EQ(moved, 0);
  ExpectSeededRowsIntact(temp.path());
}

}  // namespace

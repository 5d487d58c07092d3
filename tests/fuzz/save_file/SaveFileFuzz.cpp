// The save file as the game meets it: any bytes as "SaveFile.disk", opened by the real store, read through the save cache for
// every key the game reads, then one save and its read-back. A damaged file must be set aside,
// never crash the game, and leave a cache that still saves.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "save/SqliteSaveStore.h"

namespace {
namespace fs = std::filesystem;

// One folder for the whole run, on a RAM disk where there is one: thousands of files a second.
const fs::path& Folder() {
  static const fs::path dir = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "crowdrun-fuzz-save-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    return fs::path(pattern);
  }();
  return dir;
}

void Write(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

template <class T>
void ReadEveryWay(game::DiskCacheManager& cache, const std::string& key, T fallback) {
  (void)cache.Load(key, fallback);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  (void)Folder();
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = Folder();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  // Input: the bytes of the file. Or, after a first byte 'W' and a 4-byte little-endian length,
  // the file's bytes and then those of the write-ahead log beside it.
  const uint8_t* body = data;
  size_t mainSize = size, logSize = 0;
  if (size >= 5 && data[0] == 'W') {
    const size_t stated = size_t{data[1]} | size_t{data[2]} << 8 | size_t{data[3]} << 16 | size_t{data[4]} << 24;
    body = data + 5;
    mainSize = std::min(stated, size - 5);
    logSize = size - 5 - mainSize;
  }
  Write(dir / "SaveFile.disk", body, mainSize);
  if (logSize > 0) Write(dir / "SaveFile.disk-wal", body + mainSize, logSize);

  platform::SqliteSaveStore store(platform::SqliteSaveStoreOptions{dir, "SaveFile.disk", false, [](std::string_view) {}});
  engine::World world;
  world.saveStore = &store;
  game::DiskCacheManager& cache = world.CreateGameObject("DiskCache").AddComponent<game::DiskCacheManager>();

  using game::KeyStore;
  for (const char* key : {KeyStore::TeamSizeKey, KeyStore::IncomeUpgradeKey, KeyStore::SelectedChibiKey,
                          KeyStore::CoinKey, KeyStore::StageKey, KeyStore::ChibiOpenKey}) {
    (void)store.KeyExists(key);
    (void)cache.KeyExists(key);
    ReadEveryWay(cache, key, int32_t{0});
  }
  (void)store.KeyExists(KeyStore::FillAmountKey);
  ReadEveryWay(cache, KeyStore::FillAmountKey, 0.0f);
  for (int stage = 1; stage <= 3; ++stage) ReadEveryWay(cache, "adaptiveHazardHistory_stage_" + std::to_string(stage), std::string());
  for (const char* key : {"ReviewCompleted", "Stage3_FirstAttempt", "Stage7_FirstAttempt", "Stage4_ReviewDeclined"})
    (void)store.LoadOr(key, false);
  // Whatever else the file holds: character unlocks, card grades.
  if (auto keys = store.ListKeys("SaveFile.disk"); keys.ok()) {
    for (const std::string& key : *keys.value) {
      (void)cache.KeyExists(key);
      ReadEveryWay(cache, key, false);
      ReadEveryWay(cache, key, std::string());
    }
  }

  // The game goes on saving: what it saves it must read back, whatever the file was.
  cache.Save(KeyStore::CoinKey, int32_t{1234});
  if (cache.Load(KeyStore::CoinKey, int32_t{0}) != 1234) __builtin_trap();
  if (!cache.SaveBlocked() && store.LoadOr(KeyStore::CoinKey, int32_t{0}) != 1234) __builtin_trap();
  return 0;
}

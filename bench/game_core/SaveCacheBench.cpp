// Reads from the save cache are answered from memory: this measures one Load on a cache holding
// as many keys as a late-game save file (fixed keys, characters, card grades, stage histories).
#include <benchmark/benchmark.h>

#include "game/core/DiskCacheManager.h"
#include "save/MemorySaveStore.h"

using namespace engine;

static void BM_DiskCacheLoadFromMemory(benchmark::State& state) {
  platform::MemorySaveStore store;
  for (int i = 0; i < 30; ++i) store.Save("adaptiveHazardHistory_stage_" + std::to_string(i), std::string("1101001"));
  for (int i = 0; i < 40; ++i) store.Save("card_" + std::to_string(i) + "_high", true);
  store.Save("coin", int32_t{4200});
  World world;
  world.saveStore = &store;
  Log::SetMinimumLevel(LogLevel::Warning);
  auto& cache = world.CreateGameObject("DiskCache").AddComponent<game::DiskCacheManager>();
  for (auto _ : state) benchmark::DoNotOptimize(cache.Load("coin", 0));
  Log::SetMinimumLevel(LogLevel::Info);
}
BENCHMARK(BM_DiskCacheLoadFromMemory);

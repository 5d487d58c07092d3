// The track object pool after warm-up: fetching and returning 1,000 road objects. Heap
// allocations per batch are counted with a replaced operator new.
#include <benchmark/benchmark.h>

#include "SteadyState.h"

#include <vector>

#include "content/templates/TrackTemplates.h"
#include "engine/Tween.h"
#include "game/core/DiskCacheManager.h"
#include "game/flow/GameManager.h"
#include "game/stage/TrackObjectPool.h"
#include "save/MemorySaveStore.h"


using namespace engine;
using game::TrackObjectPool;

namespace {

constexpr int kBatch = 1000;

enum class Mix { Hazards, Level, Coins };

// A filled pool with the real road templates, a game state and a road to place on.
struct Stage {
  platform::MemorySaveStore store;
  World world;
  content::TrackTemplates templates;
  TrackObjectPool* pool = nullptr;
  Transform* road = nullptr;
  std::vector<GameObject*> out;

  Stage() {
    Log::SetMinimumLevel(LogLevel::Error);
    world.time.fixedStep = 1.0f / 60.0f;
    world.saveStore = &store;
    templates = content::CreateTrackTemplates(world);
    world.RegisterScene("Game", [](World& w, Scene&) {
      w.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
      w.CreateGameObject("GameManager").AddComponent<game::GameManager>();
      w.CreateGameObject("Road");
    });
    world.LoadSceneImmediately("Game");
    pool = &content::CreateTrackObjectPool(world, templates);
    while (!pool->IsInitialized()) world.RunFrames(1);
    road = &world.Find("Road")->transform();
    out.reserve(kBatch);
  }

  // Hazards cycle through all twelve templates; the level mix is what a laid-out stage asks for:
  // per ten objects six hazards, three coin clusters (1 to 2 coins each at income level 0) and
  // one gate choice. Enemy encounters rebuild their group on every fetch and are left out.
  void FetchBatch(Mix mix) {
    const auto hazards = templates.hazards.InOrder();
    for (int i = 0; i < kBatch; ++i) {
      const Vector3 at{0, 0, 2.0f * static_cast<float>(i)};
      const int slot = i % 10;
      GameObject* o = nullptr;
      if (mix == Mix::Coins) {
        o = pool->GetCoin(road);
      } else if (mix == Mix::Hazards || slot < 6) {
        o = pool->GetObstacle(hazards[static_cast<size_t>(i % 12)], at, Quaternion::Identity(), road);
      } else if (slot < 9) {
        o = pool->GetCoinManager(at, Quaternion::Identity(), road);
      } else {
        o = pool->GetGateChoice(at, Quaternion::Identity(), road);
      }
      out.push_back(o);
    }
  }
  void ReturnBatch() {
    for (GameObject* o : out) pool->ReturnObject(o);  // a coin too: it goes back to the coin queue
    out.clear();
  }
};

void Run(benchmark::State& state, Mix mix) {
  Stage stage;
  // Warm-up: the first batches grow the queues, the road's child list and the tween pools.
  for (int i = 0; i < 3; ++i) {
    stage.FetchBatch(mix);
    stage.world.RunFrames(1);
    stage.ReturnBatch();
  }
  bench::AllocationMeter allocs;
  for (auto _ : state) {
    allocs.Begin();
    stage.FetchBatch(mix);
    stage.ReturnBatch();
    allocs.End();
  }
  state.counters["objects"] = kBatch;
  allocs.ExpectNone(state, "allocs/batch");
}

void BM_FetchAndReturn1000Hazards(benchmark::State& state) { Run(state, Mix::Hazards); }
void BM_FetchAndReturn1000LevelMix(benchmark::State& state) { Run(state, Mix::Level); }
// Single coins: the pool's own cost with hardly any tweens alive (a coin only kills its own on enable).
void BM_FetchAndReturn1000Coins(benchmark::State& state) { Run(state, Mix::Coins); }
BENCHMARK(BM_FetchAndReturn1000Coins)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FetchAndReturn1000Hazards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FetchAndReturn1000LevelMix)->Unit(benchmark::kMicrosecond);

}  // namespace

CROWDRUN_BENCHMARK_MAIN();

// Frames of the player's crowd on the real unit template, pool, crowd manager and hazard templates:
//
//   BM_CrowdFrame/N         a running frame with N units: the drag steers the crowd every frame, the
//                           crowd is re-laid out (one tween per unit), the trigger step sweeps every
//                           unit past a few moving hazards ahead on the road.
//   BM_GateTimesFour        the frame in which a ×4 gate turns 2,500 units into 10,000 (the pool
//                           grown ahead): 7,500 units borrowed, the bounds, the re-layout.
//   BM_ThousandUnitsDying   the frame in which 1,000 units touch a killing slab at once: 1,000
//                           contacts, deaths, count changes and returns to the pool (the walls'
//                           kill path).
//
// Each iteration times one world frame (manual time, set-up excluded) and counts its heap
// allocations; a steady-state frame that allocates fails the benchmark and the binary's exit code.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/characters/ChibiTables.h"
#include "content/templates/CrowdTemplates.h"
#include "content/templates/GateTemplates.h"
#include "content/templates/HazardTemplates.h"
#include "content/templates/Layers.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/Chibi.h"
#include "game/crowd/ChibiManager.h"
#include "game/crowd/ChibiPool.h"
#include "game/flow/GameManager.h"
#include "game/stage/Gate.h"
#include "game/stage/GateManager.h"
#include "save/MemorySaveStore.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

constexpr float kStep = 1.0f / 60.0f;
bool gAnyFailed = false;

/// Counts allocations and wall time of the measured frames only.
struct Meter {
  long allocations = 0;
  long frames = 0;
  template <class F>
  void Frame(benchmark::State& state, F&& work) {
    const long before = bench::HeapAllocations();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    allocations += bench::HeapAllocations() - before;
    ++frames;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  void Report(benchmark::State& state) const {
    const double perFrame = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["allocs/frame"] = perFrame;
    if (allocations > 0) {
      gAnyFailed = true;
      char why[128];
      std::snprintf(why, sizeof why, "steady-state frames allocated: %ld in %ld frames", allocations, frames);
      state.SkipWithError(why);
    }
  }
};

// A loading scene with the save cache and the unit pool, a game scene with the game state, a
// standing road and the crowd. The pool is grown ahead for the largest crowd of the benchmark.
struct Crowd {
  platform::MemorySaveStore store;
  engine::World world;
  GameObject* unitTemplate = nullptr;
  game::GameManager* game = nullptr;
  game::ChibiManager* crowd = nullptr;
  Transform* road = nullptr;

  explicit Crowd(int poolAhead) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    world.time.fixedStep = kStep;
    world.saveStore = &store;
    const std::string built = CROWDRUN_BENCH_ASSETS;
    world.resources.SetRoot(std::filesystem::exists(built + "/art") ? built : CROWDRUN_BENCH_SOURCE_ASSETS);
    engine::Random::InitState(3);
    content::ConfigureLayers(world);
    unitTemplate = &content::CreateChibiTemplate(world);
    auto characters = content::CreateChibiTable(world);
    world.RegisterScene("Loading", [this, poolAhead](engine::World& w, engine::Scene&) {
      w.CreateGameObject("DiskCacheManager").AddComponent<game::DiskCacheManager>();
      GameObject& host = w.CreateGameObject("ChibiPool");
      host.SetActive(false);
      auto& pool = host.AddComponent<game::ChibiPool>();
      pool.chibiPrefab = engine::Ref<GameObject>(*unitTemplate);
      pool.initialCapacity = poolAhead;
      pool.maxCapacity = poolAhead * 2;  // the recommended ceiling raised for crowds this big
      host.SetActive(true);
    });
    world.RegisterScene("Game", [this, characters](engine::World& w, engine::Scene&) {
      road = &w.CreateGameObject("Road").transform();
      game = &w.CreateGameObject("GameManager").AddComponent<game::GameManager>();
      game->Road = engine::Ref<Transform>(road);
      crowd = &content::CreateCrowd(w, *unitTemplate, characters);
    });
    world.LoadSceneImmediately("Loading");
    world.LoadSceneImmediately("Game");
    world.RunFrames(2);
    // The run is on, on a road standing still: every unit stays where the crowd puts it.
    game->GameStart();
    game->isConnected = true;
    game->Speed = 0.0f;
  }

  /// The crowd at `n` units, laid out.
  void Grow(int n) {
    crowd->CreateChibi(n);
    world.RunFrames(40);
  }
  game::ChibiPool& pool() const { return *game::ChibiPool::Instance(); }
  Transform& units() const { return *crowd->chibiParent.get(); }
};

void PlaceHazards(Crowd& c, int count) {
  const content::HazardTemplates hazards = content::CreateHazardTemplates(c.world);
  const auto all = hazards.InOrder();
  for (int i = 0; i < count; ++i) {
    GameObject* prefab = all[static_cast<size_t>(i % 12)];
    const Vector3 p = prefab->transform().localPosition();
    c.world.Instantiate(*prefab, {p.x, p.y, 60.0f + 6.0f * static_cast<float>(i)}, prefab->transform().localRotation(),
                        c.road);
  }
}

void BM_CrowdFrame(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  Crowd c(units + 100);
  c.Grow(units);
  PlaceHazards(c, 6);
  engine::Input& input = c.world.input;
  input.Press({540, 900});
  int frame = 0;
  auto run = [&] {
    // A slow weave across the screen, and a re-layout in every frame.
    input.MoveTo({540.0f + 300.0f * std::sin(static_cast<float>(frame) * 0.05f), 900});
    c.crowd->formationDirty = true;
    c.world.Frame(kStep);
    ++frame;
  };
  for (int i = 0; i < 30; ++i) run();  // warm-up: tween pools, contact lists
  Meter meter;
  for (auto _ : state) meter.Frame(state, run);
  meter.Report(state);
  state.counters["units"] = c.units().childCount();
  state.counters["count"] = c.crowd->ChibiCount.Value();
  state.counters["colliders"] = c.world.physics.registeredCount();
  state.counters["tweens"] = c.world.Service<engine::TweenManager>().ActiveCount();
  if (c.crowd->ChibiCount.Value() != units) state.SkipWithError("units died: the hazards reached the crowd");
}
BENCHMARK(BM_CrowdFrame)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GateTimesFour(benchmark::State& state) {
  Crowd c(10100);
  c.Grow(2500);
  GameObject& choice = c.world.Instantiate(content::CreateGateChoiceTemplate(c.world), c.road);
  auto& gates = *choice.GetComponent<game::GateManager>();
  game::Gate& gate = *gates.gateList[0].get();
  gate.SetMultiplyValue(4);
  // Only the left gate lies under the crowd's centre, at the crowd.
  choice.transform().SetLocalPosition({2.0f, 0, 0});
  gate.gameObject().SetActive(false);
  auto reset = [&] {
    // Back to 2,500: the last 7,500 units return to the pool (not measured).
    Transform& u = c.units();
    for (int i = u.childCount() - 1; i >= 2500; --i)
      c.pool().ReturnChibi(u.GetChild(i)->GetComponent<game::Chibi>());
    c.crowd->ChibiCount.SetValue(2500);
    c.world.RunFrames(2);
    for (int k = 0; k < 2; ++k) gates.gateList[static_cast<size_t>(k)]->GetComponent<engine::BoxCollider>()->SetEnabled(true);
    gate.gameObject().SetActive(true);  // touches the crowd at the next step
    c.world.physics.ResetSweep(gate.transform());
  };
  auto touch = [&] { c.world.Frame(kStep); };
  for (int i = 0; i < 3; ++i) {  // warm-up
    reset();
    touch();
  }
  Meter meter;
  int wrong = 0;
  for (auto _ : state) {
    reset();
    meter.Frame(state, touch);
    wrong += c.crowd->ChibiCount.Value() == 10000 && c.units().childCount() == 10000 ? 0 : 1;
  }
  meter.Report(state);
  state.counters["units"] = c.units().childCount();
  if (wrong) state.SkipWithError("the gate did not make 10,000 units");
}
BENCHMARK(BM_GateTimesFour)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ThousandUnitsDying(benchmark::State& state) {
  Crowd c(3000);
  c.Grow(1000);
  // A slab over the whole crowd, off until the measured frame.
  GameObject& slab = c.world.CreateGameObject("Slab", *c.road);
  slab.tag = "Obstacle";
  slab.layer = content::kTrackLayer;
  auto& box = slab.AddComponent<engine::BoxCollider>();
  box.size = {12.0f, 2.0f, 30.0f};
  box.center = {0, 0.5f, 0};
  slab.SetActive(false);
  auto reset = [&] {
    slab.SetActive(false);
    c.crowd->CreateChibi(1000);
    // One more counted than on the road, so the deaths leave a count of 1 and the run goes on.
    c.crowd->ChibiCount.SetValue(1001);
    c.world.RunFrames(2);
    slab.SetActive(true);
    c.world.physics.ResetSweep(slab.transform());
  };
  auto die = [&] { c.world.Frame(kStep); };
  for (int i = 0; i < 5; ++i) {  // warm-up
    reset();
    die();
  }
  Meter meter;
  int wrong = 0;
  for (auto _ : state) {
    reset();
    meter.Frame(state, die);
    wrong += c.units().childCount() == 0 && c.crowd->ChibiCount.Value() == 1 ? 0 : 1;
  }
  meter.Report(state);
  state.counters["idle"] = c.pool().AvailableCount();
  if (wrong) state.SkipWithError("not all 1,000 units died in the frame");
}
BENCHMARK(BM_ThousandUnitsDying)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return gAnyFailed ? 1 : 0;
}

// Engine frame costs: the trigger step with a full crowd on a laid-out road, and a frame of many
// empty updates. Heap allocations per iteration are counted with a replaced operator new.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"


#include "engine/World.h"


using namespace engine;

namespace {

struct Empty : Behaviour<Empty> {
  void Update() override {}
};

// 10,000 unit spheres on layer 3 move down a 500-unit road past 300 static boxes.
static void BM_PhysicsStepCrowdVsRoad(benchmark::State& state) {
  World world;
  Random::InitState(1);
  GameObject& crowd = world.CreateGameObject("crowd");
  const int units = static_cast<int>(state.range(0));
  for (int i = 0; i < units; ++i) {
    GameObject& u = world.CreateGameObject("unit", crowd.transform());
    u.layer = 3;
    u.transform().SetLocalPosition({Random::Range(-4.0f, 4.0f), 0.3f, Random::Range(0.0f, 500.0f)});
    u.AddComponent<SphereCollider>().radius = 0.15f;
  }
  GameObject& road = world.CreateGameObject("road");
  for (int i = 0; i < 300; ++i) {
    GameObject& o = world.CreateGameObject("hazard", road.transform());
    o.transform().SetLocalPosition({Random::Range(-3.0f, 3.0f), 0.5f, i * (500.0f / 300.0f)});
    o.AddComponent<BoxCollider>().size = {Random::Range(0.5f, 3.0f), 1.0f, Random::Range(0.2f, 1.0f)};
  }
  // The crowd runs down the static road at 15 u/s (0.25 per step) and sways sideways, so every
  // unit's world pose changes every step, as when the player steers.
  std::vector<TriggerEvent> events;
  events.reserve(1 << 16);
  int step = 0;
  auto move = [&] {
    ++step;
    const float sway = 0.05f * ((step / 20) % 2 == 0 ? 1.0f : -1.0f);
    crowd.transform().Translate({sway, 0, 0.25f});
    if (step % 1000 == 0) crowd.transform().SetLocalPosition({0, 0, 0});  // back to the start of the road
  };
  for (int i = 0; i < 5; ++i) {
    move();
    world.physics.Step(events);
  }
  long allocs = 0;
  long steps = 0;
  for (auto _ : state) {
    move();
    const long before = bench::HeapAllocations();
    world.physics.Step(events);
    allocs += bench::HeapAllocations() - before;
    ++steps;
    benchmark::DoNotOptimize(events.data());
  }
  state.counters["allocs/step"] = static_cast<double>(allocs) / static_cast<double>(steps);
  state.counters["contacts"] = world.physics.contactCount();
}
BENCHMARK(BM_PhysicsStepCrowdVsRoad)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_FrameOfEmptyUpdates(benchmark::State& state) {
  World world;
  world.time.fixedStep = 1.0f / 60.0f;
  for (int i = 0; i < state.range(0); ++i) world.CreateGameObject("o").AddComponent<Empty>();
  world.RunFrames(2);
  long allocs = 0, frames = 0;
  for (auto _ : state) {
    const long before = bench::HeapAllocations();
    world.RunFrames(1);
    allocs += bench::HeapAllocations() - before;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameOfEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Engine frame costs: the trigger step with a crowd on a laid-out road, a frame of many empty
// updates and a frame that starts short routines. Heap allocations per iteration are counted with
// a replaced operator new; each must be 0 in steady state (the binary fails otherwise).
#include <benchmark/benchmark.h>

#include "SteadyState.h"
#include "engine/World.h"

using namespace engine;

namespace {

struct Empty : Behaviour<Empty> {
  void Update() override {}
};

// Unit spheres on layer 3 (10,000 is a full crowd) move down a 500-unit road past 300 static boxes.
static void BM_PhysicsStepCrowdVsRoad(benchmark::State& state) {
  World world;
  Random::InitState(1);
  world.physics.IgnoreLayerCollision(3, 3);  // crowd units never trigger each other (the game's rule)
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
  };
  // Every 1,000 steps the crowd is placed back at the start of the road (a placement, not motion)
  // and settles there for one step; none of that is a step of a running crowd, so it stays out of
  // the timing and the count whatever the number of units or iterations.
  auto restart = [&] {
    crowd.transform().SetLocalPosition({0, 0, 0});
    world.physics.ResetSweep(crowd.transform());
    world.physics.Step(events);
  };
  for (int i = 0; i < 5; ++i) {
    move();
    world.physics.Step(events);
  }
  bench::AllocationMeter allocs;
  for (auto _ : state) {
    if (step % 1000 == 999) {
      state.PauseTiming();
      restart();
      step = 0;
      state.ResumeTiming();
    }
    allocs.Begin();
    move();
    world.physics.Step(events);
    allocs.End();
    benchmark::DoNotOptimize(events.data());
  }
  state.counters["contacts"] = world.physics.contactCount();
  allocs.ExpectNone(state, "allocs/step");
}
BENCHMARK(BM_PhysicsStepCrowdVsRoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Whole frames of many components with an empty Update: the frame loop's own cost per component.
static void BM_FrameOfEmptyUpdates(benchmark::State& state) {
  World world;
  world.time.fixedStep = 1.0f / 60.0f;
  for (int i = 0; i < state.range(0); ++i) world.CreateGameObject("o").AddComponent<Empty>();
  world.RunFrames(2);
  bench::AllocationMeter allocs;
  for (auto _ : state) {
    allocs.Begin();
    world.RunFrames(1);
    allocs.End();
  }
  allocs.ExpectNone(state, "allocs/frame");
}
BENCHMARK(BM_FrameOfEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Short routines, as the game's effects use them: every frame each of N components starts one
// that waits a frame, then a nested one that waits for the end of a frame, and ends. After
// warm-up the frames come from the routine frame cache: no heap allocation per frame.
struct Pulser : Behaviour<Pulser> {
  int done = 0;
  static Routine Inner(Pulser* self) {
    co_await WaitForEndOfFrame{};
    ++self->done;
  }
  static Routine Outer(Pulser* self) {
    co_await NextFrame{};
    co_await Inner(self);
  }
  void Update() override { StartCoroutine(Outer(this)); }
};

static void BM_FrameStartingRoutines(benchmark::State& state) {
  World world;
  world.time.fixedStep = 1.0f / 60.0f;
  for (int i = 0; i < state.range(0); ++i) world.CreateGameObject("o").AddComponent<Pulser>();
  world.RunFrames(10);  // routines of several ages are alive at once from here on
  bench::AllocationMeter allocs;
  for (auto _ : state) {
    allocs.Begin();
    world.RunFrames(1);
    allocs.End();
  }
  state.counters["live"] = static_cast<double>(world.routines().liveCount());
  allocs.ExpectNone(state, "allocs/frame");
}
BENCHMARK(BM_FrameStartingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

CROWDRUN_BENCHMARK_MAIN();

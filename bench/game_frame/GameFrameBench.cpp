// One frame of the real Game scene while a run is on, with a crowd of 1,000 or 10,000 units: the
// road moving at run speed, the crowd steered by a dragging thumb, every hazard of a long course on
// its motion, coin clusters bobbing, the trigger step over the crowd and the whole road, and tweens.
// No raster: the frame is the game's own work.
//
// The measured stretch is open road with two hazards on it: a cactus in the middle, which kills the
// runners it meets and makes the crowd re-form when its centre has passed (a re-layout of every
// unit), and a spike plate on the right that the crowd's edge brushes as the thumb sways it. The
// course itself (saws, knives, hammers, cacti, gates, coins, an enemy group) lies further down the
// road, moving but out of reach. Every ten seconds of game time the road is put back and the crowd
// topped up to its size (outside the timing), and the stretch runs again. The unit pool is grown
// ahead to the crowd's size, as the benchmark scene's ceiling.
//
// Heap allocations are counted per frame; a steady-state frame (after the first stretch) must make
// none, or the benchmark fails.

#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "content/scenes/GameScene.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Road.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "game/crowd/ChibiManager.h"
#include "game/crowd/ChibiPool.h"
#include "game/flow/GameManager.h"
#include "game/stage/BeatTrackManager.h"
#include "game/stage/Obstacle.h"
#include "game/stage/TrackObjectPool.h"
#include "save/MemorySaveStore.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kStretchFrames = 600;  // ten seconds: 80 road units at run speed
constexpr Vector2 kScreen{1080, 1920};

// A 60-second level whose beats all come after 25 s: the crowd's first 200 road units are open.
std::string BenchLevels() {
  static const char* kTypes[] = {"straightobstacle", "coin",         "circleobstacle", "obstacle", "choice_pair",
                                 "sideobstacle",     "hazard_combo", "bothsideobstacle", "coin",   "enemy"};
  std::string beats;
  int i = 0;
  for (float t = 25.0f; t < 59.0f; t += 1.1f, ++i) {
    if (!beats.empty()) beats += ',';
    beats += "{\"time\":" + std::to_string(t) + ",\"type\":\"" + kTypes[i % 10] + "\"}";
  }
  return "{\"runnerProfile\":{\"baseSpeed\":8},\"levels\":[{\"level\":1,\"duration\":60,\"beats\":[" + beats + "]}]}";
}

struct GameFrame {
  platform::MemorySaveStore store;
  engine::World world;
  game::GameManager* game = nullptr;
  game::ChibiManager* crowd = nullptr;
  engine::Transform* road = nullptr;
  Vector3 roadStart;
  int units = 0;
  int frame = 0;

  bool Build(int teamSize) {
    units = teamSize;
    world.time.fixedStep = kStep;
    world.saveStore = &store;
    const std::string built = CROWDRUN_BENCH_ASSETS;
    world.resources.SetRoot(std::filesystem::exists(built + "/LevelDesign") ? built : CROWDRUN_BENCH_SOURCE_ASSETS);
    world.resources.RegisterText(game::BeatTrackManager::kLevelResource, BenchLevels());
    world.input.screenSize = kScreen;
    world.input.safeArea = {0, 0, kScreen.x, kScreen.y};
    engine::Random::InitState(30);
    store.Save("stage", engine::SaveValue(int32_t{1}));
    store.Save("tesmSize", engine::SaveValue(int32_t{teamSize}));

    content::GameSceneOptions options;
    options.unitPoolInitialCapacity = teamSize + 1500;  // the crowd and the idle reserve, made ahead
    options.unitPoolMaxCapacity = teamSize + 3000;
    content::RegisterGameScenes(world, options);
    content::BootGame(world);
    game::BeatTrackManager* builder = nullptr;
    for (int i = 0; i < 2000; ++i) {
      builder = world.FindObjectOfType<game::BeatTrackManager>();
      if (builder && builder->hasSpawned()) break;
      world.RunFrames(1);
    }
    if (!builder || !builder->hasSpawned()) return false;
    game = game::GameManager::TryInstance(world);
    crowd = game::ChibiManager::TryInstance(world);
    if (!game || !crowd || crowd->ChibiCount.Value() != teamSize) return false;
    road = game->Road.get();
    roadStart = road->position();

    // The stretch's two hazards, where the crowd will meet them.
    const content::HazardTemplates& hazards = world.Service<content::GameContent>().track.hazards;
    const float z = crowd->transform().position().z;
    if (!Place(*hazards.cactus, 0.0f, z + 20.0f, builder) || !Place(*hazards.spine, 2.6f, z + 40.0f, builder))
      return false;

    // Tap to start, then keep a thumb on the screen.
    world.input.Press({kScreen.x * 0.5f, kScreen.y * 0.5f});
    world.RunFrames(1);
    world.input.Release({kScreen.x * 0.5f, kScreen.y * 0.5f});
    world.RunFrames(1);
    if (!game->State) return false;
    world.input.Press({kScreen.x * 0.5f, kScreen.y * 0.5f});
    world.RunFrames(1);
    return true;
  }

  /// A hazard from the pool at exactly (x, 0, z): its random first nudge is switched off.
  bool Place(GameObject& hazard, float x, float z, game::BeatTrackManager* builder) {
    GameObject* o = game::TrackObjectPool::Instance()->GetObstacle(engine::Ref<GameObject>(hazard), {x, 0, z},
                                                                   hazard.transform().localRotation(),
                                                                   builder->roadMeshHolder.get());
    if (!o) return false;
    if (auto* h = o->GetComponent<game::Obstacle>()) h->randomizeStaticX = false;
    o->transform().SetPosition({x, 0, z});
    world.physics.ResetSweep(o->transform());
    return true;
  }

  /// The thumb sways the crowd a road unit each way, twice per stretch.
  void Steer() {
    const float t = static_cast<float>(frame % kStretchFrames) / static_cast<float>(kStretchFrames);
    const float pixelsPerUnit = kScreen.x / (crowd->swipeSensitivity * engine::RoadMeshCreator::roadWidth);
    world.input.MoveTo({kScreen.x * 0.5f + std::sin(t * 12.566f) * pixelsPerUnit, kScreen.y * 0.5f});
  }

  /// Puts the road back to the start of the stretch (a placement: no contact along the jump) and
  /// tops the crowd up to its size if the pad's cactus row caught anyone.
  void Rewind() {
    road->SetPosition(roadStart);
    world.physics.ResetSweep(*road);
    if (crowd->ChibiCount.Value() < units) crowd->CreateChibi(units);
  }
};

void BM_GameFrameRunning(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  auto bench = std::make_unique<GameFrame>();
  if (!bench->Build(units)) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    state.SkipWithError("the game scene could not be set up (assets, pool or crowd missing)");
    return;
  }
  // Two stretches, each with its rewind, warm every pool and buffer up; they are not measured.
  for (int stretch = 0; stretch < 2; ++stretch) {
    for (int i = 0; i < kStretchFrames; ++i, ++bench->frame) {
      bench->Steer();
      bench->world.Frame(kStep);
    }
    bench->Rewind();
  }

  long allocs = 0, frames = 0, contacts = 0;
  for (auto _ : state) {
    bench->Steer();
    const long before = bench::HeapAllocations();
    bench->world.Frame(kStep);
    allocs += bench::HeapAllocations() - before;
    contacts += bench->world.physics.contactCount();
    ++frames;
    if (++bench->frame % kStretchFrames == 0) {
      state.PauseTiming();
      bench->Rewind();
      state.ResumeTiming();
    }
  }
  engine::Log::SetMinimumLevel(engine::LogLevel::Info);
  const double perFrame = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["allocs/frame"] = perFrame;
  state.counters["units"] = bench->crowd->ChibiCount.Value();
  state.counters["colliders"] = bench->world.physics.registeredCount();
  state.counters["contacts/frame"] = frames ? static_cast<double>(contacts) / static_cast<double>(frames) : 0.0;
  state.counters["tweens"] = bench->world.Service<engine::TweenManager>().ActiveCount();
  if (allocs > 0) {
    engine::Log::Error("GameFrameBench: " + std::to_string(allocs) + " heap allocations in " + std::to_string(frames) +
                       " steady-state frames of " + std::to_string(units) + " units");
    state.SkipWithError("a steady-state Game frame allocated on the heap");
  }
}
// A fixed count of frames: three whole stretches, so every run measures the same frames.
BENCHMARK(BM_GameFrameRunning)->Arg(1000)->Arg(10000)->Iterations(3 * kStretchFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

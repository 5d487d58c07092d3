// One frame of a laid-out 30th level without the crowd: the level database's level for stage 30
// placed on the road through the real track object pool and templates, the game state moving the
// road at run speed, every hazard on its motion and every coin cluster bobbing. Heap allocations
// per frame are counted with a replaced operator new.
//
// Placement follows the stage builder's rules closely enough for the object mix to be the real
// one: hazards at their template or lane x, pairs left and right, coins beside or over hazards,
// gate choices and enemy groups across the road.

#include <benchmark/benchmark.h>

#include "SteadyState.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "beattrack/BeatTrackLayout.h"
#include "content/templates/CoinTemplates.h"
#include "content/templates/EnemyTemplates.h"
#include "content/templates/GateTemplates.h"
#include "content/templates/HazardTemplates.h"
#include "content/templates/Layers.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/stage/TrackObjectPool.h"
#include "game/stage/obstacles/CactusWithJumpPad.h"


namespace {

using beattrack::BeatLane;
using beattrack::BeatSpawnKind;
using beattrack::ObstacleBeatPrefab;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr int kStage = 30;
// A player who reached stage 30 has bought some income: about 30 to 40 coins per cluster.
constexpr int kIncomeLevel = 10;

struct Stage {
  engine::World world;
  content::HazardTemplates hazards;
  game::TrackObjectPool* pool = nullptr;
  game::GameManager* game = nullptr;
  engine::Transform* road = nullptr;
  int placed = 0;
  int hazardCount = 0;
  int clusterCount = 0;

  GameObject* Hazard(ObstacleBeatPrefab id) const {
    const int i = static_cast<int>(id) - 1;
    return i >= 0 && i < 12 ? hazards.InOrder()[static_cast<size_t>(i)] : nullptr;
  }

  GameObject* SpawnObstacle(ObstacleBeatPrefab id, float z, BeatLane lane) {
    GameObject* prefab = Hazard(id);
    if (!prefab) return nullptr;
    const Vector3 p = prefab->transform().localPosition();
    float x = p.x;
    const bool side = id == ObstacleBeatPrefab::SideCactus || id == ObstacleBeatPrefab::SideSpine;
    const bool laned = side || id == ObstacleBeatPrefab::Cactus || id == ObstacleBeatPrefab::Spine;
    if (laned && lane != BeatLane::Center) x = (lane == BeatLane::Left ? -1.0f : 1.0f) * (side ? 2.7f : 2.2f);
    GameObject* o = pool->GetObstacle(engine::Ref<GameObject>(prefab), {x, p.y, p.z + z},
                                      prefab->transform().localRotation(), road);
    placed += o ? 1 : 0;
    hazardCount += o ? 1 : 0;
    return o;
  }

  void SpawnCoins(Vector3 at) {
    const bool ok = pool->GetCoinManager(at, Quaternion::Identity(), road) != nullptr;
    placed += ok ? 1 : 0;
    clusterCount += ok ? 1 : 0;
  }

  static float LaneX(BeatLane lane, float x) {
    return lane == BeatLane::Left ? -x : (lane == BeatLane::Right ? x : 0.0f);
  }

  void Place(const beattrack::BeatSpawnRequest& r) {
    switch (r.kind) {
      case BeatSpawnKind::GateChoice:
        placed += pool->GetGateChoice({0, 0, r.z}, Quaternion::Identity(), road) ? 1 : 0;
        break;
      case BeatSpawnKind::EnemyEncounter:
        placed += pool->GetEnemyEncounter({0, 0, r.z}, Quaternion::Identity(), road, r.enemyCount) ? 1 : 0;
        break;
      case BeatSpawnKind::CoinManager:
        SpawnCoins({LaneX(r.lane, 3.5f), 0.5f, r.z});
        break;
      case BeatSpawnKind::ObstacleSingle:
        SpawnObstacle(r.primaryObstacle, r.z, r.lane);
        break;
      case BeatSpawnKind::ObstaclePair:
        SpawnObstacle(r.primaryObstacle, r.z, BeatLane::Left);
        SpawnObstacle(r.secondaryObstacle, r.z, BeatLane::Right);
        break;
      case BeatSpawnKind::ObstacleWithCoin: {
        GameObject* o = nullptr;
        if (r.secondaryObstacle != ObstacleBeatPrefab::None) {
          o = SpawnObstacle(r.primaryObstacle, r.z, BeatLane::Left);
          SpawnObstacle(r.secondaryObstacle, r.z, BeatLane::Right);
        } else {
          o = SpawnObstacle(r.primaryObstacle, r.z, r.lane);
        }
        Vector3 ramp;
        auto* pad = o ? o->GetComponent<game::CactusWithJumpPad>() : nullptr;
        if (r.primaryObstacle == ObstacleBeatPrefab::CactusWithJumpPad && pad && pad->TryGetRampWorldPosition(ramp)) {
          SpawnCoins({ramp.x, 2.1f, ramp.z + 1.2f});
        } else {
          const float magnitude =
              r.secondaryObstacle == ObstacleBeatPrefab::None && r.coinLane != BeatLane::Center ? 2.2f : 3.5f;
          SpawnCoins({LaneX(r.coinLane, magnitude), r.coinUsesJumpArc ? 2.1f : 0.5f,
                      r.z + (r.coinUsesJumpArc ? 1.2f : 0.0f)});
        }
        break;
      }
      case BeatSpawnKind::Rest:
        break;
    }
  }

  bool Build() {
    world.time.fixedStep = 1.0f / 60.0f;
    const std::string built = CROWDRUN_BENCH_ASSETS;
    world.resources.SetRoot(std::filesystem::exists(built + "/LevelDesign") ? built : CROWDRUN_BENCH_SOURCE_ASSETS);
    engine::Random::InitState(kStage);
    content::ConfigureLayers(world);

    hazards = content::CreateHazardTemplates(world);
    const content::CoinTemplates coins = content::CreateCoinTemplates(world);
    GameObject& gateChoice = content::CreateGateChoiceTemplate(world);
    GameObject& enemy = content::CreateEnemyTemplate(world);
    GameObject& encounter = content::CreateEnemyEncounterTemplate(world, enemy);

    GameObject& gm = world.CreateGameObject("GameManager");
    game = &gm.AddComponent<game::GameManager>();
    road = &world.CreateGameObject("Road").transform();
    game->Road = engine::Ref<engine::Transform>(road);
    game->IncomeUpgradeCount = kIncomeLevel;
    game->Stage = kStage;

    GameObject& host = world.CreateGameObject("TrackObjectPool");
    host.SetActive(false);
    pool = &host.AddComponent<game::TrackObjectPool>();
    for (GameObject* h : hazards.InOrder()) pool->obstaclePrefabs.emplace_back(h);
    pool->gateChoicePrefab = engine::Ref<GameObject>(gateChoice);
    pool->enemyEncounterPrefab = engine::Ref<GameObject>(encounter);
    pool->coinManagerPrefab = engine::Ref<GameObject>(*coins.cluster);
    host.SetActive(true);
    for (int i = 0; i < 400 && !pool->IsInitialized(); ++i) world.RunFrames(1);
    if (!pool->IsInitialized()) return false;

    const std::optional<std::string> text = world.resources.LoadText("LevelDesign/tempo_beats");
    if (!text) return false;
    const auto db = beattrack::BeatLevelDatabase::FromJson(*text);
    const beattrack::BeatLevelData* level = db ? db->GetLevel(kStage) : nullptr;
    if (!level) return false;
    beattrack::BeatLayoutSettings settings;
    settings.sideClusterObstacleChance = 0.35f;  // a player doing well: side clusters appear
    const float length = std::max(8.0f * level->duration, beattrack::BeatTrackLayout::EstimateRequiredTrackLength(level, settings));
    beattrack::DeterministicBeatRandom random(kStage);
    for (const auto& r : beattrack::BeatTrackLayout::Build(level, 12.0f, 12.0f + length, settings, random)) Place(r);

    // The run: the game state moves the road at run speed from now on.
    game->State = true;
    game->isConnected = true;
    game->Speed = 8.0f;
    world.RunFrames(120);  // past every start-up step
    return true;
  }
};

void BM_StageFrameWithoutCrowd(benchmark::State& state) {
  int warnings = 0;
  auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view) {
    if (level != engine::LogLevel::Info) ++warnings;
  });
  Stage stage;
  if (!stage.Build()) {
    engine::Log::SetSink(previous);
    bench::Fail(state, "the stage could not be laid out (assets or pool missing)");
    return;
  }
  const int setupWarnings = warnings;
  bench::AllocationMeter allocs;
  long frames = 0;
  for (auto _ : state) {
    // A road that has run past its whole level is placed back, so every frame sees the same stage.
    // The placement is not a frame of play: it stays out of the timing and the count.
    if (++frames % 3000 == 0) {
      state.PauseTiming();
      stage.road->SetPosition({0, 0, 0});
      stage.world.physics.ResetSweep(*stage.road);
      state.ResumeTiming();
    }
    allocs.Begin();
    stage.world.Frame(1.0f / 60.0f);
    allocs.End();
  }
  engine::Log::SetSink(previous);
  allocs.ExpectNone(state, "allocs/frame");
  state.counters["placed"] = stage.placed;
  state.counters["hazards"] = stage.hazardCount;
  state.counters["clusters"] = stage.clusterCount;
  state.counters["activeTweens"] = stage.world.Service<engine::TweenManager>().ActiveCount();
  state.counters["colliders"] = stage.world.physics.registeredCount();
  state.counters["poolActive"] = stage.pool->ActiveCount();
  state.counters["setupWarnings"] = setupWarnings;
  state.counters["frameWarnings"] = warnings - setupWarnings;
}
BENCHMARK(BM_StageFrameWithoutCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace

CROWDRUN_BENCHMARK_MAIN();

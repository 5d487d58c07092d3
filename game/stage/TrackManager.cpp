/*
 * Lays out one run's road between the start and finish lines. Creation records both line positions
 * and makes sure the object pool is set up; a coroutine then waits until the pools are filled
 * before it places anything. Placement goes from start to finish: two gates with their enemy
 * groups, and three stretches of hazards and coin clusters before, between and after them.
 * Positions and choices come from the global generator, so reordering the calls changes the layout
 * a seed gives.
 */
#include "game/stage/TrackManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "game/crowd/ChibiPool.h"
#include "game/crowd/EnemyManager.h"
#include "game/flow/GameManager.h"
#include "game/stage/Gate.h"
#include "game/stage/TrackObjectPool.h"

namespace game {

using engine::GameObject;
namespace Log = engine::Log;
using engine::Vector3;

void TrackManager::Awake() {
  const engine::Transform* start = startLine.get();
  const engine::Transform* finish = finishLine.get();
  if (!start) Log::Error("TrackManager: startLine is not set, nothing will be placed");
  if (!finish) Log::Error("TrackManager: finishLine is not set, nothing will be placed");
  // Both lines are needed, because each position on the road is measured from one or the other;
  // with either missing, placement later returns without doing anything.
  linesSet_ = start && finish;
  if (start) startLineZPosition = start->position().z;
  if (finish) finishLineZPosition = finish->position().z;
  EnsurePool();
}

// Only a pool that is new or not yet initialised is given this track's templates; an initialised
// one is left untouched.
void TrackManager::EnsurePool() {
  TrackObjectPool* pool = TrackObjectPool::Instance();
  if (!pool) {
    Log::Warning(
        "TrackManager: TrackObjectPool not found! Creating one (should be in Loading scene for optimal performance)");
    pool = &world().CreateGameObject("TrackObjectPool").AddComponent<TrackObjectPool>();
  } else if (pool->IsInitialized()) {
    Log::Info("TrackManager: TrackObjectPool already initialized, ready to use!");
    return;
  } else {
    Log::Info("TrackManager: TrackObjectPool found but not initialized, initializing now");
  }
  pool->InitializePools(obstaclePrefabs, gatePrefab, coinManager);
}

void TrackManager::Start() { StartCoroutine(PlaceWhenPoolReady()); }

// Checks once per frame with no time limit, so the road stays empty for as long as either pool is
// unready. A missing unit pool does not hold it up, but a missing object pool does.
engine::Routine TrackManager::PlaceWhenPoolReady() {
  for (;;) {
    const TrackObjectPool* pool = TrackObjectPool::Instance();
    const ChibiPool* units = ChibiPool::Instance();  // its fill, too: the run borrows from stock
    if (pool && pool->IsInitialized() && (!units || units->IsPrepared())) {
      Log::Info("TrackManager: Pool ready, placing gates and elements");
      PlaceGatesAndElements();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

GameObject* TrackManager::FetchGate(float z, int32_t enemyCount) {
  const Vector3 at{0, 0, z};
  TrackObjectPool* pool = TrackObjectPool::Instance();
  GameObject* gate = pool ? pool->GetGate(at, engine::Quaternion::Identity(), roadMeshHolder.get()) : nullptr;
  ConfigureGate(gate, enemyCount);
  // Recorded even when the pool gave no gate, so the list holds the planned positions and not
  // proof that a gate stands there.
  gatePositions.push_back(at);
  return gate;
}

void TrackManager::PlaceGatesAndElements() {
  if (!linesSet_) return;  // said at creation
  placed_ = true;
  const float s = startLineZPosition;
  const float f = finishLineZPosition;
  const float halfGate = gateSize / 2;

  const float g1 = s + engine::Random::Range(initialGateMinDistance, initialGateMaxDistance);
  FetchGate(g1, kFirstGateEnemies);
  // Each stretch begins a clear distance after the line or gate behind it and ends half a gate
  // before the next gate's centre, which keeps the hazard slots off the gate itself.
  PlaceObstaclesAndCoinsImmediate(s + kClearAfterGate, g1 - halfGate);

  // On a short road the upper bound falls below the lower one; the draw takes the bounds either way.
  const float roomToFinish = f - g1 - gateSize - minDistanceToFinish;
  const float g2 = g1 + engine::Random::Range(gateSpacingMin, std::min(gateSpacingMax, roomToFinish));
  FetchGate(g2, kSecondGateEnemies);
  PlaceObstaclesAndCoinsImmediate(g1 + kClearAfterGate, g2 - halfGate);

  PlaceObstaclesAndCoinsImmediate(g2 + kClearAfterGate, f - halfGate);
}

void TrackManager::ConfigureGate(GameObject* gateObject, int32_t enemyCount) {
  if (!gateObject) {
    Log::Error("TrackManager.ConfigureGate: gateObject is null!");
    return;
  }
  const std::string count = std::to_string(enemyCount);
  Log::Info("TrackManager.ConfigureGate called with enemyCount: " + count);
  // The gate may sit on the fetched root or below it: the single-gate template keeps it one level
  // down, so that the crowd's rule for a touched gate (switch off it and its sibling, hide it)
  // reaches neither the road's other objects nor the gate's own enemies.
  if (Gate* gate = gateObject->GetComponentInChildren<Gate>()) {
    // The crowd switched this collider off when it took the gate on an earlier run.
    if (auto* box = gate->GetComponent<engine::BoxCollider>(); box && !box->enabled()) box->SetEnabled(true);
    // Rolls with the fixed bounds and keeps the gate's kind, so whether it adds or multiplies is
    // decided by its template or its earlier use, not here.
    gate->InitialSetting();
  }
  if (EnemyManager* group = gateObject->GetComponentInChildren<EnemyManager>()) {
    Log::Info("TrackManager: Found EnemyManager, calling Init(" + count + ")");
    group->Init(enemyCount);
  } else {
    Log::Error("TrackManager.ConfigureGate: No EnemyManager found in gate!");
  }
}

int32_t TrackManager::CoinClustersFor(int32_t incomeUpgrades) {
  // Integer division adds a cluster for every third upgrade, held between 2 and 6: 8 upgrades give
  // 2 clusters, 9 give 3, and 18 or more give 6.
  const int32_t k = std::min(incomeUpgrades / 3, 6);
  return k > 2 ? k : 2;
}

void TrackManager::PlaceObstaclesAndCoinsImmediate(float startZ, float finishZ) {
  // Leaving here skips the coins of this stretch as well, and keeps the template draw below from
  // running on an empty list.
  if (obstaclePrefabs.empty()) {
    Log::Error("TrackManager: obstaclePrefabs is null or empty!");
    return;
  }
  TrackObjectPool* pool = TrackObjectPool::Instance();
  engine::Transform* parent = roadMeshHolder.get();

  const float length = finishZ - startZ;
  // A broken spacing (zero, negative, NaN) must not turn into a huge or undefined count.
  const float slots = std::floor(length / spacing);
  // Clamping comes before the cast, because converting a float too large for int is undefined. The
  // result is only an upper limit: a length of 60 with spacing 10 allows 1 to 6 hazards, while
  // anything under two slots still allows 1 or 2.
  const int n = std::isfinite(slots) ? static_cast<int>(std::clamp(slots, -1.0f, 10000.0f)) : 0;
  const int count = engine::Random::Range(1, std::max(n, 2) + 1);
  // One more gap than hazards keeps both ends of the stretch free: 3 hazards on a length of 60
  // stand at 15, 30 and 45 before jitter.
  const float step = length / static_cast<float>(count + 1);
  for (int i = 1; i <= count; ++i) {
    // Jitter and template are both drawn before the null check, so an unset template leaves its
    // slot empty without shifting the draws of the hazards after it.
    const float jitter = engine::Random::Range(-kHazardJitter, kHazardJitter);
    const engine::Ref<GameObject>& prefab =
        obstaclePrefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(obstaclePrefabs.size())))];
    const GameObject* templ = prefab.get();
    if (!templ) {
      Log::Error("TrackManager: Obstacle prefab at index is null!");
      continue;
    }
    // The template's own x, y and rotation are kept, so a hazard made for one side of the road
    // stays there; only z comes from the slot.
    const Vector3 p = templ->transform().localPosition();
    const Vector3 at{p.x, p.y, startZ + static_cast<float>(i) * step + jitter};
    GameObject* hazard = pool ? pool->GetObstacle(prefab, at, templ->transform().localRotation(), parent) : nullptr;
    if (!hazard) Log::Error("TrackManager: Failed to get obstacle from pool!");
  }

  const GameManager* state = GameManager::Instance(world());
  const int32_t clusters = CoinClustersFor(state ? state->IncomeUpgradeCount : 0);
  const GameObject* cluster = coinManager.get();
  const engine::Quaternion rotation = cluster ? cluster->transform().rotation() : engine::Quaternion::Identity();
  const float lane = kCoinLaneFraction * engine::RoadMeshCreator::roadWidth;
  for (int32_t c = 0; c < clusters; ++c) {
    // Clusters are drawn independently of the hazards and of each other, so they may overlap. Both
    // draws happen even without a pool, which keeps the sequence the same.
    const float z = engine::Random::Range(startZ, finishZ);
    const float x = engine::Random::Range(-lane, lane);
    GameObject* coins = pool ? pool->GetCoinManager({x, 0.5f, z}, rotation, parent) : nullptr;
    if (!coins) Log::Error("TrackManager: Failed to get CoinManager from pool!");
  }
}

void TrackManager::RemapRefs(const engine::RefRemap& remap) {
  remap(roadMeshHolder);
  remap(obstaclePrefabs);
  remap(coinManager);
  remap(roadCreator);
  remap(gatePrefab);
  remap(finishLine);
  remap(startLine);
}

}  // namespace game

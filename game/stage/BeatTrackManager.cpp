/*
 * Turns the current stage's level data into objects on the road, in one coroutine whose steps feed
 * each other. ConfigureStageStart settles layoutStartZ, the layout builder spreads the level from
 * there to the finish as a list of requests, and that list decides whether the crowd must move
 * back once more before the road is stretched to reach it. SpawnRequests then walks the same list
 * and borrows objects from the pool, with hazards and coins passing through the lane and template
 * helpers below. layoutStartZ, lastRequests_ and the crowd's own position carry results from step
 * to step, so the steps can't be reordered freely.
 */
#include "game/stage/BeatTrackManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "beattrack/BeatTrackLayout.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "game/core/NumberFormatter.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/ChibiManager.h"
#include "game/crowd/ChibiPool.h"
#include "game/flow/GameManager.h"
#include "game/stage/AdaptiveHazardDifficulty.h"
#include "game/stage/EngineBeatRandomSource.h"
#include "game/stage/TrackObjectPool.h"
#include "game/stage/obstacles/CactusWithJumpPad.h"

namespace game {

using beattrack::BeatLane;
using beattrack::BeatSpawnKind;
using beattrack::BeatSpawnRequest;
using beattrack::ObstacleBeatPrefab;
using engine::GameObject;
using engine::Vector3;

// ---------------------------------------------------------------------------------------------
// The start routine
// ---------------------------------------------------------------------------------------------

void BeatTrackManager::Start() { StartCoroutine(StartRoutine()); }

// A missing text, an unreadable database or a missing level ends the routine before anything is
// moved or placed, and hasSpawned_ stays false. There is no suspension point ahead of the pool
// wait, so crowd, camera and road are all moved in one uninterrupted stretch.
engine::Routine BeatTrackManager::StartRoutine() {
  const std::optional<std::string> text = world().resources.LoadText(kLevelResource);
  if (!text) {
    engine::Log::Error("BeatTrackManager: Missing Resources/LevelDesign/tempo_beats.json");
    co_return;
  }
  beattrack::BeatJsonReport report;
  std::optional<beattrack::BeatLevelDatabase> database = beattrack::BeatLevelDatabase::FromJson(*text, &report);
  const int stage = CurrentStage();
  if (!database) {
    // Not valid JSON: no level can be read from it, which is the same as no level for the stage.
    engine::Log::Error("BeatTrackManager: Level database unreadable: " + report.error);
    engine::Log::Error("BeatTrackManager: No beat level for stage " + std::to_string(stage));
    co_return;
  }

  // Points into `database`, which is a local of this coroutine and so lives on across its
  // suspensions. Moving the database into a shorter scope would leave this pointer dangling.
  const beattrack::BeatLevelData* level = nullptr;
  if (stage <= kLastDesignedStage) {
    level = DesignedLevel(*database, stage);
  } else {
    beattrack::EngineBeatRandom random = MakeEngineBeatRandom();
    level = database->GetRandomLevel(random);
  }
  if (!level) {
    engine::Log::Error("BeatTrackManager: No beat level for stage " + std::to_string(stage));
    co_return;
  }

  // Must run before layoutStartZ is read on the next line, because it is what sets that value for
  // this stage.
  ConfigureStageStart(*database, *level);
  const float startZ = layoutStartZ;
  const float finishZ = finishLine ? finishLine->position().z : 0.0f;
  const beattrack::BeatLayoutSettings settings = CreateLayoutSettings();
  beattrack::EngineBeatRandom random = MakeEngineBeatRandom();
  lastRequests_ = beattrack::BeatTrackLayout::Build(level, startZ, finishZ, settings, random);

  // Needs the finished requests, since only they tell where the first gate stands. The road comes
  // after it, because ConfigureRoadLength reads the crowd's position and has to see the final one.
  // The requests themselves keep their z when the crowd moves.
  ConfigureChibiStartForFirstChoice(lastRequests_);
  ConfigureRoadLength();

  // The pools fill themselves a few objects per frame in the first scene; wait for them as long as
  // it takes, so the run that follows borrows everything it needs from stock.
  for (;;) {
    // Both instances are looked up again on every pass, so a pool created during the wait is
    // noticed. A missing track pool keeps the loop waiting, while a missing unit pool counts as
    // ready.
    TrackObjectPool* pool = TrackObjectPool::Instance();
    const ChibiPool* units = ChibiPool::Instance();
    if (pool && pool->IsInitialized() && (!units || units->IsPrepared())) break;
    co_await engine::NextFrame{};
  }
  SpawnRequests(lastRequests_);
  hasSpawned_ = true;
}

// The returned pointer belongs to `database` and is valid only as long as that is. For stage 5
// without a level of its own the search tries 4, 6, 3, 7 and so on, skipping numbers outside 1 to
// kLastDesignedStage.
const beattrack::BeatLevelData* BeatTrackManager::DesignedLevel(const beattrack::BeatLevelDatabase& database, int stage) {
  if (const beattrack::BeatLevelData* own = database.GetLevel(stage)) return own;
  if (database.levels.empty()) return nullptr;
  // A database that lost one designed level (a bad edit, a broken download) still gives the
  // player a road: the level of the nearest designed stage that has one, the earlier at a tie.
  for (int d = 1; d < kLastDesignedStage; ++d) {
    for (const int near : {stage - d, stage + d}) {
      if (near < 1 || near > kLastDesignedStage) continue;
      if (const beattrack::BeatLevelData* level = database.GetLevel(near)) {
        engine::Log::Error("BeatTrackManager: No beat level for stage " + std::to_string(stage) + " (level " +
                           std::to_string((stage - 1) % static_cast<int>(database.levels.size()) + 1) +
                           " is missing from the level database); playing the level of stage " + std::to_string(near) +
                           " instead");
        return level;
      }
    }
  }
  return nullptr;
}

// Without a game manager the stage reads as 1, so the scene can still build a road.
int BeatTrackManager::CurrentStage() const {
  GameManager* game = GameManager::Instance(world());
  return game ? game->Stage : 1;
}

// ---------------------------------------------------------------------------------------------
// Stage start and layout settings
// ---------------------------------------------------------------------------------------------

void BeatTrackManager::ConfigureStageStart(const beattrack::BeatLevelDatabase& database,
                                           const beattrack::BeatLevelData& level) {
  // This value stands when duration matching is off or there is no crowd; otherwise the end of the
  // method replaces it.
  layoutStartZ = (startLine ? startLine->position().z : 0.0f) + layoutStartZOffset;
  if (!matchStageDurationToChibiStart) return;
  ChibiManager* crowd = ChibiManager::TryInstance(world());
  if (!crowd) return;

  // A missing profile and a base speed of zero or less both fall back to levelRunSpeed, so the
  // length below can't collapse to zero through a bad speed.
  const float speed = database.runnerProfile && database.runnerProfile->baseSpeed > 0.0f
                          ? database.runnerProfile->baseSpeed
                          : levelRunSpeed;
  const float crowdZ = crowd->transform().position().z;
  const float estimate = beattrack::BeatTrackLayout::EstimateRequiredTrackLength(&level, CreateLayoutSettings());
  // The longer of two needs wins: the distance run during the level's duration, and the builder's
  // estimate of the room its spawns take. At speed 8 a 30-second level asks for 240 units, so an
  // estimate of 200 changes nothing.
  const float required = std::max(speed * level.duration, estimate);
  const float finishZ = finishLine ? finishLine->position().z : 0.0f;

  // With the finish at 0, 240 units required and 12 extra, the start becomes -252. The next line
  // makes sure the crowd moves back by at least the extra distance even for a short level, and the
  // last one applies the lower limit, which wins over both.
  float newStart = finishZ - required - extraChibiStartBackDistance;
  newStart = std::min(newStart, crowdZ - extraChibiStartBackDistance);
  newStart = std::max(newStart, minChibiStartZ);

  crowd->SetStartZ(newStart);
  // The camera moves by the same difference as the crowd, which keeps its framing. crowdZ was read
  // before SetStartZ for this reason: from -20 to -252 the shift is -232.
  if (CameraController* camera = CameraController::TryInstance(world())) camera->ShiftStageViewZ(newStart - crowdZ);
  layoutStartZ = newStart + layoutStartZOffset;
}

// Used twice per stage, for the length estimate and for the real layout, so both work from the
// same spacing and chances.
beattrack::BeatLayoutSettings BeatTrackManager::CreateLayoutSettings() const {
  beattrack::BeatLayoutSettings s;
  s.coinMergeSeconds = coinMergeSeconds;
  s.coinMergeSourceZ = coinMergeSourceZ;
  s.riskyMinZSpacing = riskyMinZSpacing;
  s.closeGateMinZSpacing = closeGateMinZSpacing;
  s.spawnZOffset = spawnZOffset;
  s.minSpawnDistanceFromStart = minSpawnDistanceFromStart;
  s.sideClusterFootprintZ = sideClusterFootprintZ;
  s.jumpPadFullChance = AdaptiveHazardDifficulty::GetJumpPadFullChance(CurrentStage());
  s.sideClusterObstacleChance = GetSideClusterObstacleChance();
  return s;
}

float BeatTrackManager::GetSideClusterObstacleChance() const {
  bool hasHistory = false;
  const float rate = AdaptiveHazardDifficulty::GetSuccessRate(CurrentStage(), hasHistory);
  if (!hasHistory) return 0.0f;
  float t = 0.0f;
  // The guard avoids dividing by zero when the minimum rate is 1, and the chance is then 0. With
  // the defaults, a rate of 0.7 gives t = 0.15 / 0.45, about 0.33, and a chance of about 0.23;
  // rates below 0.55 clamp to 0.
  if (sideClusterMinSuccessRate < 1.0f)
    t = std::clamp((rate - sideClusterMinSuccessRate) / (1.0f - sideClusterMinSuccessRate), 0.0f, 1.0f);
  return sideClusterMaxChance * t;
}

void BeatTrackManager::ConfigureChibiStartForFirstChoice(const std::vector<BeatSpawnRequest>& requests) {
  if (firstChoiceMinDistance <= 0.0f) return;
  ChibiManager* crowd = ChibiManager::TryInstance(world());
  if (!crowd) return;
  float firstChoiceZ = 0.0f;
  if (!TryFindFirstChoiceZ(requests, firstChoiceZ)) return;

  const float crowdZ = crowd->transform().position().z;
  // Acts only when the gap is too small. A gate at -230 with the crowd at -236 leaves 6 units, so
  // the start goes to -242 and the camera shifts by -6. Near minChibiStartZ the limit wins and the
  // gap may stay shorter than asked.
  if (firstChoiceZ - crowdZ >= firstChoiceMinDistance) return;
  const float newStart = std::max(firstChoiceZ - firstChoiceMinDistance, minChibiStartZ);
  crowd->SetStartZ(newStart);
  if (CameraController* camera = CameraController::TryInstance(world())) camera->ShiftStageViewZ(newStart - crowdZ);
  engine::Log::Info("BeatTrackManager: Chibi start pulled to keep first choice distance " +
                    Format::UpToTwoDecimals(firstChoiceMinDistance) + ".");
}

bool BeatTrackManager::TryFindFirstChoiceZ(const std::vector<BeatSpawnRequest>& requests, float& firstChoiceZ) {
  bool found = false;
  firstChoiceZ = 0.0f;
  for (const BeatSpawnRequest& r : requests) {
    if (r.kind != BeatSpawnKind::GateChoice) continue;
    // Takes the minimum instead of the first match, so the result doesn't depend on the order of
    // the requests.
    if (!found || r.z < firstChoiceZ) firstChoiceZ = r.z;
    found = true;
  }
  return found;
}

// ---------------------------------------------------------------------------------------------
// Road length
// ---------------------------------------------------------------------------------------------

void BeatTrackManager::ConfigureRoadLength() {
  if (!extendRoadToChibiStart) return;
  if (!roadCreator) roadCreator = engine::Ref<engine::PathCreator>(world().FindObjectOfType<engine::PathCreator>());
  engine::PathCreator* creator = roadCreator.get();
  if (!creator || !finishLine) return;

  // The road stands at the origin before the run, so its path points read as world z here.
  engine::BezierPath& path = creator->bezierPath;
  const int count = path.NumPoints();
  // The code below moves the two points at each end, and four is the least for which those are
  // distinct.
  if (count < 4) return;
  const Vector3 first = path.GetPoint(0);
  const Vector3 last = path.GetPoint(count - 1);

  float start = layoutStartZ;
  if (ChibiManager* crowd = ChibiManager::TryInstance(world())) start = std::min(start, crowd->transform().position().z);
  const float wantStart = start - roadStartPadding;
  // The end is never pulled in: a road already reaching past the padded finish keeps its last z. A
  // road that covers both ends is left untouched by the check below.
  const float wantEnd = std::max(last.z, finishLine->position().z + roadEndPadding);
  if (first.z <= wantStart && last.z >= wantEnd) return;

  const float newStart = std::min(first.z, wantStart);
  const float length = wantEnd - newStart;
  const Vector3 span = last - first;
  // The ends keep their x and y, and the points next to them go to one and two thirds of the new
  // span. For a road from -272 to 120 the length is 392, which puts them near -141.3 and -10.7.
  // With exactly four points this spaces them evenly; points further inside a longer path are not
  // moved.
  path.MovePoint(0, {first.x, first.y, newStart});
  path.MovePoint(1, {first.x + span.x / 3.0f, first.y + span.y / 3.0f, newStart + length / 3.0f});
  path.MovePoint(count - 2, {first.x + 2.0f * span.x / 3.0f, first.y + 2.0f * span.y / 3.0f,
                             newStart + 2.0f * length / 3.0f});
  path.MovePoint(count - 1, {last.x, last.y, wantEnd});

  if (!roadMeshCreator) roadMeshCreator = engine::Ref<engine::RoadMeshCreator>(creator->GetComponent<engine::RoadMeshCreator>());
  engine::RoadMeshCreator* mesh = roadMeshCreator.get();
  // Tiling is only ever raised, so a denser setting on the mesh survives. A length of 392 at 0.1
  // per unit asks for at least 39.2, which keeps the texture from being stretched along the longer
  // road.
  if (mesh && roadTextureTilingPerUnit > 0.0f)
    mesh->textureTiling = std::max(mesh->textureTiling, length * roadTextureTilingPerUnit);

  path.NotifyPathModified();
  engine::Log::Info("BeatTrackManager: Road z range " + Format::UpToTwoDecimals(newStart) + ".." +
                    Format::UpToTwoDecimals(wantEnd));
  // Comes last, when path points and tiling both have their final values.
  if (mesh) mesh->TriggerUpdate();
}

// ---------------------------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------------------------

void BeatTrackManager::SpawnRequests(const std::vector<BeatSpawnRequest>& requests) {
  TrackObjectPool* pool = TrackObjectPool::Instance();
  if (!pool) return;
  engine::Transform* parent = roadMeshHolder.get();
  for (const BeatSpawnRequest& r : requests) {
    switch (r.kind) {
      case BeatSpawnKind::GateChoice:
        pool->GetGateChoice({0, 0, r.z}, engine::Quaternion::Identity(), parent);
        break;
      case BeatSpawnKind::EnemyEncounter:
        pool->GetEnemyEncounter({0, 0, r.z}, engine::Quaternion::Identity(), parent, r.enemyCount);
        break;
      case BeatSpawnKind::CoinManager:
        SpawnCoin(r.z, r.lane);
        break;
      case BeatSpawnKind::ObstacleSingle:
        SpawnObstacle(r.primaryObstacle, r.z, r.lane);
        break;
      case BeatSpawnKind::ObstaclePair:
        // A pair ignores the request's own lane: the primary hazard always goes left and the
        // secondary right.
        SpawnObstacle(r.primaryObstacle, r.z, BeatLane::Left);
        SpawnObstacle(r.secondaryObstacle, r.z, BeatLane::Right);
        break;
      case BeatSpawnKind::ObstacleWithCoin:
        SpawnObstacleWithCoin(r);
        break;
      case BeatSpawnKind::Rest:
      default:
        break;
    }
  }
}

GameObject* BeatTrackManager::SpawnObstacle(ObstacleBeatPrefab prefabId, float z, BeatLane lane) {
  GameObject* prefab = ResolveObstaclePrefab(prefabId);
  if (!prefab) return nullptr;
  TrackObjectPool* pool = TrackObjectPool::Instance();
  if (!pool) return nullptr;
  const engine::Transform& t = prefab->transform();
  const Vector3 p = t.localPosition();
  // The template's own offset is kept in y and z, and in x too unless the hazard is placed by
  // lane. A SideSpine in the left lane lands at x = -2.7, while a hammer stays at its template's x
  // whatever the lane says.
  float x = p.x;
  if (UsesLaneX(prefabId) && (lane == BeatLane::Left || lane == BeatLane::Right))
    x = (lane == BeatLane::Left ? -1.0f : 1.0f) * GetObstacleLaneX(prefabId);
  return pool->GetObstacle(engine::Ref<GameObject>(prefab), {x, p.y + centerY, p.z + z}, t.localRotation(),
                           roadMeshHolder.get());
}

void BeatTrackManager::SpawnObstacleWithCoin(const BeatSpawnRequest& request) {
  const bool pair = request.secondaryObstacle != ObstacleBeatPrefab::None;
  GameObject* obstacle = nullptr;
  if (pair) {
    obstacle = SpawnObstacle(request.primaryObstacle, request.z, BeatLane::Left);
    SpawnObstacle(request.secondaryObstacle, request.z, BeatLane::Right);
  } else {
    obstacle = SpawnObstacle(request.primaryObstacle, request.z, request.lane);
  }

  // Coins for this hazard go over the ramp itself, wherever the placed object has it. If the
  // obstacle wasn't placed or gives no ramp position, the lane rules below apply instead.
  if (request.primaryObstacle == ObstacleBeatPrefab::CactusWithJumpPad && obstacle) {
    Vector3 ramp;
    const auto* pad = obstacle->GetComponent<CactusWithJumpPad>();
    if (pad && pad->TryGetRampWorldPosition(ramp)) {
      SpawnCoinAt({ramp.x, jumpCoinY, ramp.z + jumpCoinZOffset});
      return;
    }
  }

  const float magnitude = GetCoinSideX(request);
  float x = 0.0f;
  if (request.coinLane == BeatLane::Right) x = magnitude;
  if (request.coinLane == BeatLane::Left) x = -magnitude;
  const float y = request.coinUsesJumpArc ? jumpCoinY : coinY;
  const float z = request.z + (request.coinUsesJumpArc ? jumpCoinZOffset : 0.0f);
  // Only ground coins beside a single hazard are adjusted. Coins on a jump arc sit higher up, and
  // for a pair `obstacle` holds just the left hazard, so its extent alone couldn't decide a clear
  // spot.
  if (!request.coinUsesJumpArc && !pair) x = GetSafeCoinX(x, obstacle);
  SpawnCoinAt({x, y, z});
}

void BeatTrackManager::SpawnCoin(float z, BeatLane lane) { SpawnCoin(z, lane, sideLaneX, coinY); }

void BeatTrackManager::SpawnCoin(float z, BeatLane lane, float laneX) { SpawnCoin(z, lane, laneX, coinY); }

void BeatTrackManager::SpawnCoin(float z, BeatLane lane, float laneX, float y) {
  if (!coinManagerPrefab) return;
  // The fallback of 0 puts coins without a side lane in the middle of the road.
  SpawnCoinAt({GetLaneX(lane, 0.0f, laneX), y, z});
}

// Takes only the rotation from the template; unlike with hazards, its local position is not added.
void BeatTrackManager::SpawnCoinAt(Vector3 position) {
  GameObject* prefab = coinManagerPrefab.get();
  if (!prefab) return;
  if (TrackObjectPool* pool = TrackObjectPool::Instance())
    pool->GetCoinManager(position, prefab->transform().localRotation(), roadMeshHolder.get());
}

// ---------------------------------------------------------------------------------------------
// Lanes and templates
// ---------------------------------------------------------------------------------------------

float BeatTrackManager::GetLaneX(BeatLane lane, float fallbackX, float laneX) {
  if (lane == BeatLane::Right) return laneX;
  if (lane == BeatLane::Left) return -laneX;
  return fallbackX;
}

// Coins next to a pair use the outer distance because a cactus or spine of that pair may itself
// stand at centerObstacleCoinSideX.
float BeatTrackManager::GetCoinSideX(const BeatSpawnRequest& request) const {
  const bool single = request.secondaryObstacle == ObstacleBeatPrefab::None;
  const bool side = request.coinLane == BeatLane::Left || request.coinLane == BeatLane::Right;
  return single && side ? centerObstacleCoinSideX : sideLaneX;
}

bool BeatTrackManager::UsesLaneX(ObstacleBeatPrefab prefabId) {
  return prefabId == ObstacleBeatPrefab::Cactus || prefabId == ObstacleBeatPrefab::Spine ||
         prefabId == ObstacleBeatPrefab::SideCactus || prefabId == ObstacleBeatPrefab::SideSpine;
}

// SpawnObstacle asks only for ids that UsesLaneX accepts, so the two lists belong together. An id
// added there but not here would be placed at sideLaneX.
float BeatTrackManager::GetObstacleLaneX(ObstacleBeatPrefab prefabId) const {
  if (prefabId == ObstacleBeatPrefab::SideCactus || prefabId == ObstacleBeatPrefab::SideSpine) return sideClusterLaneX;
  if (prefabId == ObstacleBeatPrefab::Cactus || prefabId == ObstacleBeatPrefab::Spine) return centerObstacleCoinSideX;
  return sideLaneX;
}

// A null result makes SpawnObstacle skip the hazard quietly, which is also how a None in a request
// is handled.
GameObject* BeatTrackManager::ResolveObstaclePrefab(ObstacleBeatPrefab prefabId) const {
  switch (prefabId) {
    case ObstacleBeatPrefab::Cactus: return cactusPrefab.get();
    case ObstacleBeatPrefab::Spine: return spinePrefab.get();
    case ObstacleBeatPrefab::KnifeLeft: return knifeLeftPrefab.get();
    case ObstacleBeatPrefab::KnifeRight: return knifeRightPrefab.get();
    case ObstacleBeatPrefab::HammerLeft: return hammerLeftPrefab.get();
    case ObstacleBeatPrefab::HammerRight: return hammerRightPrefab.get();
    case ObstacleBeatPrefab::SawBladeHorizontal: return sawBladeHorizontalPrefab.get();
    case ObstacleBeatPrefab::SawBladeAround: return sawBladeAroundPrefab.get();
    case ObstacleBeatPrefab::CactusWithJumpPad: return cactusWithJumpPadPrefab.get();
    case ObstacleBeatPrefab::CactusWithJumpPadFull: return cactusWithJumpPadFullPrefab.get();
    case ObstacleBeatPrefab::SideCactus: return sideCactusPrefab.get();
    case ObstacleBeatPrefab::SideSpine: return sideSpinePrefab.get();
    case ObstacleBeatPrefab::None:
    default: return nullptr;
  }
}

// Hands out the addresses of the members, so RemapRefs rewrites the fields themselves and not
// copies. A new hazard template has to be added here and the array size raised with it.
std::array<engine::Ref<GameObject>*, 12> BeatTrackManager::HazardFields() {
  return {&cactusPrefab,           &spinePrefab,          &knifeLeftPrefab,         &knifeRightPrefab,
          &hammerLeftPrefab,       &hammerRightPrefab,    &sawBladeHorizontalPrefab, &sawBladeAroundPrefab,
          &cactusWithJumpPadPrefab, &cactusWithJumpPadFullPrefab, &sideCactusPrefab, &sideSpinePrefab};
}

void BeatTrackManager::RemapRefs(const engine::RefRemap& remap) {
  remap(roadMeshHolder);
  remap(roadCreator);
  remap(roadMeshCreator);
  remap(finishLine);
  remap(startLine);
  for (engine::Ref<GameObject>* field : HazardFields()) remap(*field);
  remap(coinManagerPrefab);
}

// ---------------------------------------------------------------------------------------------
// Coins clear of hazards
// ---------------------------------------------------------------------------------------------

float BeatTrackManager::GetSafeCoinX(float desiredX, const GameObject* obstacle) const {
  if (!obstacle) return desiredX;
  engine::Bounds bounds;
  if (TryGetWorldBounds(obstacle, bounds)) {
    const float c = bounds.center.x;
    const float e = bounds.extents.x;
    // A cactus centred at 2.2 with extent 0.5 blocks 0.9 to 3.5, so coins wanted at 2.2 switch to
    // -2.2. A hazard centred at 0 with extent 2 blocks -2.8 to 2.8; there -2.2 is still inside,
    // and the coins go out to -3.5.
    const float lo = c - e - coinObstacleXPadding;
    const float hi = c + e + coinObstacleXPadding;
    if (desiredX < lo || desiredX > hi) return desiredX;
    const float side = c >= 0.0f ? -1.0f : 1.0f;
    const float candidate = side * centerObstacleCoinSideX;
    if (candidate >= lo && candidate <= hi) return side * sideLaneX;
    return candidate;
  }
  // With neither colliders nor renderers to measure, the hazard counts as a point and only the
  // padding around its position is kept free.
  const float ox = obstacle->transform().position().x;
  if (std::abs(desiredX - ox) < coinObstacleXPadding) return ox >= 0.0f ? -centerObstacleCoinSideX : centerObstacleCoinSideX;
  return desiredX;
}

bool BeatTrackManager::TryGetWorldBounds(const GameObject* obj, engine::Bounds& bounds) {
  bounds = {};
  if (!obj) return false;
  bool found = false;
  std::vector<engine::Collider*> colliders;
  obj->GetComponentsInChildren(colliders, true);
  for (const engine::Collider* c : colliders) {
    if (found) {
      bounds.Encapsulate(c->bounds());
    } else {
      // The first box is copied, not merged, because merging with the empty starting box would
      // stretch the result towards that box.
      bounds = c->bounds();
      found = true;
    }
  }
  // Renderers count only when there is no collider at all, so visual parts reaching beyond the
  // colliders don't widen the blocked range.
  if (found) return true;
  std::vector<engine::MeshRenderer*> renderers;
  obj->GetComponentsInChildren(renderers, true);
  for (const engine::MeshRenderer* r : renderers) {
    if (found) {
      bounds.Encapsulate(r->bounds());
    } else {
      bounds = r->bounds();
      found = true;
    }
  }
  return found;
}

}  // namespace game

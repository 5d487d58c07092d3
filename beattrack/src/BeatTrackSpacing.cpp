// The track offset, the spacing pass and the track-length estimate.

#include <algorithm>

#include "beattrack/BeatTrackLayout.h"
#include "beattrack/BeatTypeNames.h"

namespace beattrack {

void BeatTrackLayout::ApplyTrackOffset(std::span<BeatSpawnRequest> requests, float startZ,
                                       const BeatLayoutSettings& settings) {
  // A negative minimum distance counts as zero, so the floor never lies before startZ.
  const float minZ = startZ + std::max(settings.minSpawnDistanceFromStart, 0.0f);
  for (BeatSpawnRequest& r : requests) {  // coins included
    const float z = r.z + settings.spawnZOffset;
    // With startZ -92, a minimum of 10 and an offset of 5, a request at -90 moves to -85 and is
    // then raised to the floor, -82. Several early requests can end up sharing that floor.
    r.z = z > minZ ? z : minZ;
  }
}

// Moves only the risky requests and reads them in list order, so the list must already run in
// ascending z. Coins keep their z and do not affect the gaps.
void BeatTrackLayout::ApplySpacing(std::span<BeatSpawnRequest> requests, float /*startZ*/, float finishZ,
                                   const BeatLayoutSettings& settings) {
  // 1. List positions of the risky requests. A small fixed buffer avoids a heap allocation for
  //    ordinary levels; longer ones fall back to a vector.
  constexpr size_t kInline = 256;
  size_t inlineIdx[kInline];
  std::vector<size_t> heapIdx;
  size_t* idx = inlineIdx;
  if (requests.size() > kInline) {
    heapIdx.resize(requests.size());
    idx = heapIdx.data();
  }
  size_t m = 0;
  for (size_t i = 0; i < requests.size(); ++i) {
    // m never exceeds requests.size(), so either buffer has room for each index.
    if (IsRisky(requests[i].kind)) idx[m++] = i;
  }
  if (m == 0) return;

  // 2. Forward pass: pushes accumulate along a crowded stretch.
  for (size_t i = 1; i < m; ++i) {
    const BeatSpawnRequest& prev = requests[idx[i - 1]];
    BeatSpawnRequest& cur = requests[idx[i]];
    const float need = GetForwardFootprintZ(prev, settings) + GetMinSpacing(cur.kind, settings);
    // With a spacing of 8 and no footprints, 10, 12, 14 become 10, 18, 26, because prev has
    // already been moved when cur is measured against it.
    if (cur.z - prev.z < need) cur.z = prev.z + need;
  }

  // 3. Backward pass: clear of the finish and of the next request; no lower bound (step 4).
  for (size_t k = m; k-- > 0;) {
    // Runs last to first so that next already has its final z. Continuing the example with a
    // finish at 30, 26 becomes 22, 18 becomes 14 and 10 becomes 6.
    BeatSpawnRequest& cur = requests[idx[k]];
    const float footprint = GetForwardFootprintZ(cur, settings);
    float limit = finishZ - footprint - GetMinSpacing(cur.kind, settings);
    if (k + 1 < m) {
      const BeatSpawnRequest& next = requests[idx[k + 1]];
      limit = std::min(limit, next.z - footprint - GetMinSpacing(next.kind, settings));
    }
    if (cur.z > limit) cur.z = limit;
  }
}

// Adds up the gaps that ApplySpacing would demand, without placing anything. An enemy then a gate,
// with a start distance of 10, risky spacing 8, gate spacing 12 and no footprints, need 10 + 12 +
// 12 = 34.
float BeatTrackLayout::EstimateRequiredTrackLength(const BeatLevelData* level, const BeatLayoutSettings& settings) {
  if (!level) return 0.0f;  // 1.
  const std::vector<const BeatData*> list = SortedBeats(*level);  // 2.
  float length = std::max(settings.minSpawnDistanceFromStart, 0.0f);  // 3.
  float previousFootprint = 0.0f;
  bool anyRisky = false;
  BeatSpawnKind lastKind = BeatSpawnKind::Rest;
  for (const BeatData* beat : list) {  // 4.
    // A beat without a type becomes an empty view, which matches no known name.
    const std::string_view type = beat->type ? std::string_view(*beat->type) : std::string_view();
    BeatSpawnKind kind;
    if (!TryGetRiskyKind(type, kind)) continue;
    lastKind = kind;
    // The first risky beat adds no gap, since the start distance already precedes it.
    if (anyRisky) length += previousFootprint + GetMinSpacing(kind, settings);
    previousFootprint = GetEstimatedForwardFootprintZ(type, settings);
    anyRisky = true;
  }
  // Mirrors the gap before the finish in ApplySpacing, which uses the last request's own kind.
  if (anyRisky) length += previousFootprint + GetMinSpacing(lastKind, settings);  // 5.
  return length;  // 6.
}

bool BeatTrackLayout::IsRisky(BeatSpawnKind kind) {
  switch (kind) {
    case BeatSpawnKind::GateChoice:
    case BeatSpawnKind::EnemyEncounter:
    case BeatSpawnKind::ObstacleSingle:
    case BeatSpawnKind::ObstaclePair:
    case BeatSpawnKind::ObstacleWithCoin:
      return true;
    default:  // CoinManager, Rest and values outside the enumeration
      return false;
  }
}

float BeatTrackLayout::GetMinSpacing(BeatSpawnKind kind, const BeatLayoutSettings& settings) {
  return kind == BeatSpawnKind::GateChoice ? settings.closeGateMinZSpacing : settings.riskyMinZSpacing;
}

float BeatTrackLayout::GetForwardFootprintZ(const BeatSpawnRequest& request, const BeatLayoutSettings& settings) {
  // One side cluster in either slot is enough, and two do not double the footprint.
  if (IsSideCluster(request.primaryObstacle) || IsSideCluster(request.secondaryObstacle)) {
    return std::max(settings.sideClusterFootprintZ, 0.0f);
  }
  return 0.0f;
}

bool BeatTrackLayout::TryGetRiskyKind(std::string_view beatType, BeatSpawnKind& kind) {
  const BeatType t = ClassifyBeatType(beatType);
  if (IsGateType(t)) {
    kind = BeatSpawnKind::GateChoice;
  } else if (t == BeatType::Enemy) {
    kind = BeatSpawnKind::EnemyEncounter;
  } else if (IsObstacleType(t)) {
    kind = BeatSpawnKind::ObstacleSingle;  // "bothsideobstacle" included
  } else {
    // kind is written even when the result is false.
    kind = BeatSpawnKind::Rest;
    return false;
  }
  return true;
}

float BeatTrackLayout::GetEstimatedForwardFootprintZ(std::string_view beatType, const BeatLayoutSettings& settings) {
  // Any chance above zero reserves the whole footprint, not a share of it: a chance of 0.35 and a
  // footprint of 6 give 6.
  if (settings.sideClusterObstacleChance <= 0.0f) return 0.0f;
  const BeatType t = ClassifyBeatType(beatType);
  if (t == BeatType::SideObstacle || t == BeatType::BothSideObstacle) {
    return std::max(settings.sideClusterFootprintZ, 0.0f);
  }
  return 0.0f;
}

}  // namespace beattrack

#pragma once
// BeatTrackLayout: turns one level's beats into ordered spawn requests on the
// road's z axis, then offsets and spaces them; and estimates the road length a level needs.
//
// Every operation is static and stateless. Every random choice goes through the IBeatRandom it
// is given, in a fixed order, so a seeded source reproduces a layout exactly.
//
// Beats with equal `time` keep their database order (the sort is stable: a choice the format
// leaves to us, taken so that a seeded layout is the same with every standard library).
//
// Lists of beats are passed as spans of pointers into the level's own array: the builder sorts
// this copy of the list, never the level's array.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "beattrack/BeatEnums.h"
#include "beattrack/BeatLayoutSettings.h"
#include "beattrack/BeatLevelData.h"
#include "beattrack/BeatRandom.h"
#include "beattrack/BeatSpawnRequest.h"

namespace beattrack {

class BeatTrackLayout {
 public:
  BeatTrackLayout() = delete;

  // ---- The builder ------------------------------------------------------------

  /// The six beat types that make a hazard ("obstacle", "sideobstacle", "straightobstacle",
  /// "circleobstacle", "bothsideobstacle", "hazard_combo"); membership is exact and case-sensitive.
  /// The builder itself tests a classified type (IsObstacleType in BeatTypeNames.h) against the same six.
  static const std::array<std::string_view, 6>& ObstacleTypes();

  /// The requests of `level` between startZ and finishZ (road units), in placement order.
  /// A null level gives an empty list.
  static std::vector<BeatSpawnRequest> Build(const BeatLevelData* level, float startZ, float finishZ,
                                             const BeatLayoutSettings& settings, IBeatRandom& random);
  static std::vector<BeatSpawnRequest> Build(const BeatLevelData& level, float startZ, float finishZ,
                                             const BeatLayoutSettings& settings, IBeatRandom& random) {
    return Build(&level, startZ, finishZ, settings, random);
  }

  /// The beats of a level as a list of pointers sorted by time (stable).
  static std::vector<const BeatData*> SortedBeats(const BeatLevelData& level);

  /// Road z of a beat time: startZ + (finishZ - startZ) * clamp(time / duration, 0, 1);
  /// startZ when the level's duration is <= 0.
  static float ToTrackZ(const BeatLevelData& level, float beatTime, float startZ, float finishZ);

  /// The latest time of a "finish" beat, or -1 when there is none.
  static float FindLastFinishTime(std::span<const BeatData* const> beats);

  /// True for a "reward" beat at or after a finish time >= 0.
  static bool IsPostFinishReward(const BeatData& beat, float finishTime);

  /// First unconsumed "coin" beat near the obstacle beat (by time or by beat z), or -1.
  static int FindNearbyCoin(std::span<const BeatData* const> beats, std::span<const bool> consumed,
                            int obstacleIndex, const BeatLayoutSettings& settings);
  /// First unconsumed obstacle-type beat near the coin beat, or -1.
  static int FindNearbyObstacle(std::span<const BeatData* const> beats, std::span<const bool> consumed,
                                int coinIndex, const BeatLayoutSettings& settings);

  /// The request of one obstacle beat (draws: side, then by type).
  static BeatSpawnRequest BuildObstacleRequest(const BeatLevelData& level, const BeatData& beat, float startZ,
                                               float finishZ, const BeatLayoutSettings& settings,
                                               IBeatRandom& random);
  /// The request of one coin or reward beat, in the centre lane.
  static BeatSpawnRequest BuildCoinRequest(const BeatLevelData& level, const BeatData& beat, float startZ,
                                           float finishZ);

  /// Range(0, 2): Left or Right.
  static BeatLane RandomSide(IBeatRandom& random);
  /// Left <-> Right; Center draws a side.
  static BeatLane OppositeLane(BeatLane lane, IBeatRandom& random);
  /// Center (no draw) for a pair or a jump pad; otherwise the lane opposite the obstacle's.
  static BeatLane GetCoinLaneForObstacle(const BeatSpawnRequest& obstacle, IBeatRandom& random);

  /// Side cluster, or a knife or hammer on the lane's side.
  static ObstacleBeatPrefab RandomSideObstacle(const BeatLayoutSettings& settings, IBeatRandom& random,
                                               BeatLane lane);
  /// The chance test with sideClusterObstacleChance (one draw, always).
  static bool UseSideClusterObstacle(const BeatLayoutSettings& settings, IBeatRandom& random);
  /// Range(0, 2): SideCactus or SideSpine.
  static ObstacleBeatPrefab RandomSideClusterObstacle(IBeatRandom& random);
  /// CactusWithJumpPadFull when the chance test with jumpPadFullChance passes, else CactusWithJumpPad.
  static ObstacleBeatPrefab SelectJumpPadVariant(const BeatLayoutSettings& settings, IBeatRandom& random);

  /// Threshold of a chance p: clamp(p, 0, 1) * 10000 rounded half to even (NaN counts as 0).
  static int32_t ChanceThreshold(float probability);
  /// One draw r = Range(0, 10000); true when r < ChanceThreshold(p).
  static bool ChanceTest(float probability, IBeatRandom& random);

  /// CactusWithJumpPad or CactusWithJumpPadFull.
  static bool UsesJumpPad(ObstacleBeatPrefab prefab);
  /// SideCactus or SideSpine.
  static bool IsSideCluster(ObstacleBeatPrefab prefab);

  // ---- Offset, spacing, estimate ------------------------------------------------

  /// z' = z + spawnZOffset, held at least at startZ + max(minSpawnDistanceFromStart, 0).
  static void ApplyTrackOffset(std::span<BeatSpawnRequest> requests, float startZ,
                               const BeatLayoutSettings& settings);
  /// Pushes risky requests forward to their minimum spacing, then pulls them back clear of the
  /// next one and of the finish. startZ is accepted and not used.
  static void ApplySpacing(std::span<BeatSpawnRequest> requests, float startZ, float finishZ,
                           const BeatLayoutSettings& settings);
  /// Road length (from the layout start) the level's risky beats need at minimum spacing.
  static float EstimateRequiredTrackLength(const BeatLevelData* level, const BeatLayoutSettings& settings);

  /// GateChoice, EnemyEncounter and the three obstacle kinds.
  static bool IsRisky(BeatSpawnKind kind);
  /// closeGateMinZSpacing for GateChoice, riskyMinZSpacing otherwise.
  static float GetMinSpacing(BeatSpawnKind kind, const BeatLayoutSettings& settings);
  /// sideClusterFootprintZ (>= 0) when either hazard is a side cluster, else 0.
  static float GetForwardFootprintZ(const BeatSpawnRequest& request, const BeatLayoutSettings& settings);
  /// True and the kind for a risky beat type; false and Rest otherwise.
  static bool TryGetRiskyKind(std::string_view beatType, BeatSpawnKind& kind);
  /// The footprint expected for a beat type before any random choice.
  static float GetEstimatedForwardFootprintZ(std::string_view beatType, const BeatLayoutSettings& settings);
};

}  // namespace beattrack

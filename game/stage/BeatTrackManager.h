#pragma once
// The stage builder of the game scene. Before the first frame it reads the level database, picks
// the level for the current stage, moves the crowd's start (and the camera's views) back far
// enough for the level, lays the level out into spawn requests, stretches the road over the whole
// stage and, once the track object pool has filled itself, puts one pooled object on the road for
// every request: gate choices, enemy encounters, hazards and coin clusters. The player's success
// history on the stage shapes the layout through the side-cluster and full-jump-pad chances.
//
// Everything placed hangs under `roadMeshHolder`, the road object that moves during the run, and
// stays there until the game state hands it back to the pool before the scene reloads.
//
// World frame: z runs down the road, x across it, y up; distances are road units.

#include <array>
#include <optional>
#include <vector>

#include "beattrack/BeatEnums.h"
#include "beattrack/BeatLayoutSettings.h"
#include "beattrack/BeatLevelData.h"
#include "beattrack/BeatSpawnRequest.h"
#include "engine/Road.h"
#include "engine/World.h"

namespace game {

class BeatTrackManager final : public engine::Behaviour<BeatTrackManager> {
 public:
  /// The level database's resource path (a JSON text).
  static constexpr const char* kLevelResource = "LevelDesign/tempo_beats";
  /// Stages up to this number play their own level; later ones draw a level at random.
  static constexpr int kLastDesignedStage = 30;

  // ---- Scene references ----
  engine::Ref<engine::Transform> roadMeshHolder;        ///< parent of every placed object
  engine::Ref<engine::PathCreator> roadCreator;          ///< the road's path; looked up when empty
  engine::Ref<engine::RoadMeshCreator> roadMeshCreator;  ///< taken from the path's object when empty
  engine::Ref<engine::Transform> finishLine;             ///< its world z is the layout's finish z
  engine::Ref<engine::Transform> startLine;              ///< its world z is the first layout start
  // Hazard templates, one per hazard id, in id order (Cactus .. SideSpine).
  engine::Ref<engine::GameObject> cactusPrefab;
  engine::Ref<engine::GameObject> spinePrefab;
  engine::Ref<engine::GameObject> knifeLeftPrefab;
  engine::Ref<engine::GameObject> knifeRightPrefab;
  engine::Ref<engine::GameObject> hammerLeftPrefab;
  engine::Ref<engine::GameObject> hammerRightPrefab;
  engine::Ref<engine::GameObject> sawBladeHorizontalPrefab;
  engine::Ref<engine::GameObject> sawBladeAroundPrefab;
  engine::Ref<engine::GameObject> cactusWithJumpPadPrefab;
  engine::Ref<engine::GameObject> cactusWithJumpPadFullPrefab;
  engine::Ref<engine::GameObject> sideCactusPrefab;
  engine::Ref<engine::GameObject> sideSpinePrefab;
  /// Coin cluster template; without it no coins are placed.
  engine::Ref<engine::GameObject> coinManagerPrefab;

  // ---- Placement (road units) ----
  float sideLaneX = 3.5f;                ///< side lanes' distance from the centre (coins)
  float sideClusterLaneX = 2.7f;         ///< side-cluster hazards' distance from the centre
  float centerY = 0.0f;                  ///< added to every hazard's y
  float coinY = 0.5f;                    ///< height of a coin cluster
  float jumpCoinY = 2.1f;                ///< height of a coin cluster over a jump pad
  float jumpCoinZOffset = 1.2f;          ///< z offset of a coin cluster over a jump pad
  float centerObstacleCoinSideX = 2.2f;  ///< cactus and spine lanes, and coins beside a single hazard
  float coinObstacleXPadding = 0.8f;     ///< clearance between coins and a hazard's extent in x
  float layoutStartZOffset = 0.0f;       ///< added to the start z to give the layout start

  // ---- Copied into the layout settings ----
  float coinMergeSeconds = 0.5f;
  float coinMergeSourceZ = 4.0f;
  float riskyMinZSpacing = 24.0f;
  float closeGateMinZSpacing = 6.0f;
  float spawnZOffset = -4.0f;
  float minSpawnDistanceFromStart = 2.0f;
  float sideClusterFootprintZ = 6.8f;

  // ---- Stage length and the crowd's start ----
  bool matchStageDurationToChibiStart = true;  ///< move the crowd's start back so the level fits
  float levelRunSpeed = 8.0f;                  ///< assumed when the database has no usable baseSpeed
  float extraChibiStartBackDistance = 12.0f;   ///< added behind the required length
  float firstChoiceMinDistance = 12.0f;        ///< crowd start to first gate choice; <= 0: no check
  float minChibiStartZ = -330.0f;              ///< the crowd's start never goes below this z

  // ---- Side clusters by success rate ----
  float sideClusterMinSuccessRate = 0.55f;  ///< rate at which side clusters start to appear
  float sideClusterMaxChance = 0.7f;        ///< chance at rate 1

  // ---- Road extension ----
  bool extendRoadToChibiStart = true;     ///< stretch the road path over the whole stage
  float roadStartPadding = 20.0f;         ///< road kept behind the start
  float roadEndPadding = 20.0f;           ///< road kept beyond the finish
  float roadTextureTilingPerUnit = 0.1f;  ///< minimum tiling per road unit; <= 0 leaves it alone

  /// Where the layout starts; set while the stage start is configured.
  float layoutStartZ = 0.0f;

  void Start() override;
  void RemapRefs(const engine::RefRemap& remap) override;

  /// The start routine: level, stage start, layout, road length, then the placement once the pool is ready.
  engine::Routine StartRoutine();

  void ConfigureStageStart(const beattrack::BeatLevelDatabase& database, const beattrack::BeatLevelData& level);
  beattrack::BeatLayoutSettings CreateLayoutSettings() const;
  /// 0 without history; rising linearly from sideClusterMinSuccessRate to sideClusterMaxChance at rate 1.
  float GetSideClusterObstacleChance() const;
  void ConfigureChibiStartForFirstChoice(const std::vector<beattrack::BeatSpawnRequest>& requests);
  /// True and the smallest z among the gate choices; false and 0 when there is none.
  static bool TryFindFirstChoiceZ(const std::vector<beattrack::BeatSpawnRequest>& requests, float& firstChoiceZ);
  void ConfigureRoadLength();

  void SpawnRequests(const std::vector<beattrack::BeatSpawnRequest>& requests);
  /// The placed hazard, or none (no template for the id, or the pool had none).
  engine::GameObject* SpawnObstacle(beattrack::ObstacleBeatPrefab prefabId, float z, beattrack::BeatLane lane);
  void SpawnObstacleWithCoin(const beattrack::BeatSpawnRequest& request);
  void SpawnCoin(float z, beattrack::BeatLane lane);
  void SpawnCoin(float z, beattrack::BeatLane lane, float laneX);
  void SpawnCoin(float z, beattrack::BeatLane lane, float laneX, float y);
  void SpawnCoinAt(engine::Vector3 position);

  /// laneX for Right, -laneX for Left, fallbackX otherwise.
  static float GetLaneX(beattrack::BeatLane lane, float fallbackX, float laneX);
  /// centerObstacleCoinSideX beside a single hazard in a side lane, sideLaneX otherwise.
  float GetCoinSideX(const beattrack::BeatSpawnRequest& request) const;
  /// True for the hazards placed by lane: Cactus, Spine, SideCactus, SideSpine.
  static bool UsesLaneX(beattrack::ObstacleBeatPrefab prefabId);
  float GetObstacleLaneX(beattrack::ObstacleBeatPrefab prefabId) const;
  /// The template for a hazard id; none for None or an unknown value.
  engine::GameObject* ResolveObstaclePrefab(beattrack::ObstacleBeatPrefab prefabId) const;

  /// An x for a coin cluster that keeps clear of `obstacle`'s extent (padded) in x.
  float GetSafeCoinX(float desiredX, const engine::GameObject* obstacle) const;
  /// The union of every collider's world bounds in the object's tree, active or not; without
  /// colliders, of every renderer's; false (and empty bounds) with neither.
  static bool TryGetWorldBounds(const engine::GameObject* obj, engine::Bounds& bounds);

  /// The requests of the last build (for tools and tests).
  const std::vector<beattrack::BeatSpawnRequest>& lastRequests() const { return lastRequests_; }
  /// True once every request has been handed to the pool.
  bool hasSpawned() const { return hasSpawned_; }

 private:
  /// The hazard template fields in id order, for the lookup and the template remap.
  std::array<engine::Ref<engine::GameObject>*, 12> HazardFields();
  int CurrentStage() const;
  /// The designed level of `stage`; when the database lacks it, the level of the nearest designed
  /// stage that has one (logged); none only when the database holds no level at all.
  static const beattrack::BeatLevelData* DesignedLevel(const beattrack::BeatLevelDatabase& database, int stage);

  std::vector<beattrack::BeatSpawnRequest> lastRequests_;
  bool hasSpawned_ = false;
};

}  // namespace game

#pragma once
// A stage builder that needs no level: two single gates at random distances, each with its enemy
// group (20 enemies after the first, 40 after the second), and random hazards and coin clusters
// in the stretches before, between and after them. Everything is fetched from the track object
// pool and placed under the road's holder, so it moves with the road like a level's objects.
//
// It runs whenever it is present and enabled in a scene, so a scene carries either this or the
// level-driven builder, never both (both would fill the same road). Unlike the level-driven
// builder it makes sure the pool exists and is filling, creating one on the spot if need be; the
// pool still belongs in the loading scene, so that it is filled before a stage starts.
//
// Distances are road units along z from the start line's z; a gate takes `gateSize` of road, half
// before and half after its z, and the stretch after it starts 7 past it, clear of its enemies.

#include <cstdint>
#include <vector>

#include "engine/Road.h"
#include "engine/World.h"

namespace game {

class TrackManager final : public engine::Behaviour<TrackManager> {
 public:
  /// Enemies in the group of the first gate and of the second.
  static constexpr int32_t kFirstGateEnemies = 20;
  static constexpr int32_t kSecondGateEnemies = 40;
  /// Where a stretch after a gate starts, and the first stretch after the start line.
  static constexpr float kClearAfterGate = 7;
  /// Largest shift of a hazard from its even place in a stretch, either way.
  static constexpr float kHazardJitter = 5;
  /// Coin clusters lie within this fraction of the road's half-width from the middle.
  static constexpr float kCoinLaneFraction = 0.6f;

  // ---- Settings ----
  engine::Ref<engine::Transform> roadMeshHolder;             ///< parent of every placed object
  std::vector<engine::Ref<engine::GameObject>> obstaclePrefabs;  ///< hazards to choose from; also handed to the pool
  engine::Ref<engine::GameObject> coinManager;               ///< coin cluster template; handed to the pool
  engine::Ref<engine::PathCreator> roadCreator;              ///< kept for scenes that wire it; not read
  engine::Ref<engine::GameObject> gatePrefab;                ///< single gate with an enemy group; handed to the pool
  engine::Ref<engine::Transform> finishLine;                 ///< its world z is the finish
  engine::Ref<engine::Transform> startLine;                  ///< its world z is the start
  float spacing = 5;                  ///< road length per possible hazard in a stretch
  float gateSpacingMin = 50;          ///< least distance from the first gate to the second
  float gateSpacingMax = 70;          ///< greatest distance from the first gate to the second
  float initialGateMinDistance = 20;  ///< least distance from the start to the first gate
  float initialGateMaxDistance = 30;  ///< greatest distance from the start to the first gate
  float gateSize = 14;                ///< length of road a gate occupies
  float minDistanceToFinish = 10;     ///< clear road between the second gate's far end and the finish

  // ---- Run-time state ----
  /// The positions the gates were placed at, in order.
  std::vector<engine::Vector3> gatePositions;
  float startLineZPosition = 0;   ///< world z of startLine, taken at creation
  float finishLineZPosition = 0;  ///< world z of finishLine, taken at creation

  /// Both gates with their groups, then the three stretches of hazards and coins.
  void PlaceGatesAndElements();
  /// Rolls a fetched gate's value and sizes its enemy group to `enemyCount`.
  void ConfigureGate(engine::GameObject* gateObject, int32_t enemyCount);
  /// Hazards spread evenly over [startZ, finishZ] with a jitter, and the coin clusters of the income level.
  void PlaceObstaclesAndCoins(float startZ, float finishZ) { PlaceObstaclesAndCoinsImmediate(startZ, finishZ); }
  void PlaceObstaclesAndCoinsImmediate(float startZ, float finishZ);
  /// Coin clusters per stretch for `incomeUpgrades` income upgrades bought: 2, or a third of them up to 6.
  static int32_t CoinClustersFor(int32_t incomeUpgrades);
  /// True once the placement ran.
  bool placed() const { return placed_; }

  void Awake() override;
  void Start() override;
  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  engine::Routine PlaceWhenPoolReady();
  void EnsurePool();
  engine::GameObject* FetchGate(float z, int32_t enemyCount);
  bool linesSet_ = false;
  bool placed_ = false;
};

}  // namespace game

#pragma once
// BeatSpawnRequest: one placement on the road, produced by the layout builder and
// consumed by the stage builder. A value record, always copied. A field that the request's kind
// does not use holds zero: Center, false, 0, None.

#include <cstdint>
#include <optional>
#include <string>

#include "beattrack/BeatEnums.h"

namespace beattrack {

struct BeatSpawnRequest {
  std::optional<std::string> sourceBeatId;  ///< `id` of the source beat (none when the beat had none)
  BeatSpawnKind kind = BeatSpawnKind::GateChoice;
  float time = 0.0f;     ///< seconds: the beat's `time`
  float sourceZ = 0.0f;  ///< design units: the beat's `z`
  float z = 0.0f;        ///< road units: world z where the object is placed
  BeatLane lane = BeatLane::Center;      ///< lane of an obstacle; Center for gates, enemies, coins
  BeatLane coinLane = BeatLane::Center;  ///< ObstacleWithCoin: lane of the coin cluster
  bool coinUsesJumpArc = false;          ///< ObstacleWithCoin: the coins follow a jump-pad arc
  int32_t enemyCount = 0;                ///< EnemyEncounter: number of enemies
  ObstacleBeatPrefab primaryObstacle = ObstacleBeatPrefab::None;    ///< the hazard (first of a pair)
  ObstacleBeatPrefab secondaryObstacle = ObstacleBeatPrefab::None;  ///< second hazard of a pair

  bool operator==(const BeatSpawnRequest&) const = default;
};

}  // namespace beattrack

#pragma once
// The three enumerations the layout builder and the stage builder exchange, with
// their numeric values fixed by the level format, and their names for tools and log lines.

#include <cstdint>
#include <optional>
#include <string_view>

namespace beattrack {

/// What a spawn request places on the road.
enum class BeatSpawnKind : int32_t {
  GateChoice = 0,        ///< a gate choice across the road
  EnemyEncounter = 1,    ///< an enemy group of `enemyCount` enemies
  CoinManager = 2,       ///< a coin cluster
  ObstacleSingle = 3,    ///< one hazard, `primaryObstacle`
  ObstaclePair = 4,      ///< two hazards side by side
  ObstacleWithCoin = 5,  ///< one hazard, or a pair, with a coin cluster beside or over it
  Rest = 6,              ///< nothing; never produced (stands for "no risky item" in the spacing pass)
};

/// Lane of an object on the road.
enum class BeatLane : int32_t { Center = 0, Left = 1, Right = 2 };

/// Hazard template ids; the stage builder maps each to a template.
enum class ObstacleBeatPrefab : int32_t {
  None = 0,
  Cactus = 1,
  Spine = 2,
  KnifeLeft = 3,
  KnifeRight = 4,
  HammerLeft = 5,
  HammerRight = 6,
  SawBladeHorizontal = 7,
  SawBladeAround = 8,
  CactusWithJumpPad = 9,
  CactusWithJumpPadFull = 10,
  SideCactus = 11,
  SideSpine = 12,
};

/// Name of a value as written in the level format ("GateChoice"); "Unknown" for a value outside the enumeration.
std::string_view ToString(BeatSpawnKind kind);
/// "Center", "Left", "Right"; "Unknown" otherwise.
std::string_view ToString(BeatLane lane);
/// "None", "Cactus", ... "SideSpine"; "Unknown" otherwise.
std::string_view ToString(ObstacleBeatPrefab prefab);

/// Inverse of ToString (exact, case-sensitive); nullopt for an unknown name.
std::optional<BeatSpawnKind> ParseBeatSpawnKind(std::string_view name);
std::optional<BeatLane> ParseBeatLane(std::string_view name);
std::optional<ObstacleBeatPrefab> ParseObstacleBeatPrefab(std::string_view name);

}  // namespace beattrack

/*
 * Converts the three beat enumerations to their names and back through one name table each.
 * ToString hands an enumerator's number to NameOf as an index, while Parse searches the same table
 * and casts the matching index back to the enumeration. A table's order must therefore follow its
 * enumeration, or both directions change meaning together.
 */
#include "beattrack/BeatEnums.h"

#include <array>
#include <cstdint>

namespace beattrack {
namespace {

// Names in enumeration order; index == numeric value (all three enumerations start at 0).
constexpr std::array<std::string_view, 7> kKindNames = {
    "GateChoice", "EnemyEncounter", "CoinManager", "ObstacleSingle", "ObstaclePair", "ObstacleWithCoin", "Rest"};
constexpr std::array<std::string_view, 3> kLaneNames = {"Center", "Left", "Right"};
constexpr std::array<std::string_view, 13> kPrefabNames = {
    "None",          "Cactus",         "Spine",          "KnifeLeft",          "KnifeRight",
    "HammerLeft",    "HammerRight",    "SawBladeHorizontal", "SawBladeAround", "CactusWithJumpPad",
    "CactusWithJumpPadFull", "SideCactus", "SideSpine"};

template <class Names>
std::string_view NameOf(const Names& names, int32_t value) {
  // The negative test comes before the cast to size_t. A lane value of 3 equals the size of
  // kLaneNames and gives "Unknown", a text that no table holds, so parsing it back yields nullopt.
  if (value < 0 || static_cast<size_t>(value) >= names.size()) return "Unknown";
  return names[static_cast<size_t>(value)];
}

template <class Enum, class Names>
std::optional<Enum> Parse(const Names& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i) {
    // The match is exact and case-sensitive: "Left" gives index 1, "left" gives nullopt.
    if (names[i] == name) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view ToString(BeatSpawnKind kind) { return NameOf(kKindNames, static_cast<int32_t>(kind)); }
std::string_view ToString(BeatLane lane) { return NameOf(kLaneNames, static_cast<int32_t>(lane)); }
std::string_view ToString(ObstacleBeatPrefab prefab) { return NameOf(kPrefabNames, static_cast<int32_t>(prefab)); }

std::optional<BeatSpawnKind> ParseBeatSpawnKind(std::string_view name) { return Parse<BeatSpawnKind>(kKindNames, name); }
std::optional<BeatLane> ParseBeatLane(std::string_view name) { return Parse<BeatLane>(kLaneNames, name); }
std::optional<ObstacleBeatPrefab> ParseObstacleBeatPrefab(std::string_view name) {
  return Parse<ObstacleBeatPrefab>(kPrefabNames, name);
}

}  // namespace beattrack

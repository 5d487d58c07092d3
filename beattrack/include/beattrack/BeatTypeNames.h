#pragma once
// The beat `type` strings the builder recognises, compared exactly and
// case-sensitively, and a one-pass classification so that the builder compares strings once
// per beat rather than once per test.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace beattrack {

/// A beat type, classified. `Other` is any other value, or none.
enum class BeatType : uint8_t {
  Obstacle,          ///< "obstacle"
  SideObstacle,      ///< "sideobstacle"
  StraightObstacle,  ///< "straightobstacle"
  CircleObstacle,    ///< "circleobstacle"
  BothSideObstacle,  ///< "bothsideobstacle"
  HazardCombo,       ///< "hazard_combo"
  ChoicePair,        ///< "choice_pair"
  GoodGate,          ///< "good_gate"
  Enemy,             ///< "enemy"
  Coin,              ///< "coin"
  Reward,            ///< "reward"
  Finish,            ///< "finish"
  NotObstacle,       ///< "notobstacle"
  Other,             ///< anything else, or none
};

/// The thirteen known type strings, in the order of the enumeration above.
const std::array<std::string_view, 13>& KnownBeatTypes();

/// Exact, case-sensitive classification.
BeatType ClassifyBeatType(std::string_view type);
inline BeatType ClassifyBeatType(const std::string& type) { return ClassifyBeatType(std::string_view(type)); }
inline BeatType ClassifyBeatType(const char* type) { return ClassifyBeatType(std::string_view(type)); }
inline BeatType ClassifyBeatType(const std::optional<std::string>& type) {
  return type ? ClassifyBeatType(std::string_view(*type)) : BeatType::Other;
}

/// True for the six members of `ObstacleTypes`.
constexpr bool IsObstacleType(BeatType t) {
  return t == BeatType::Obstacle || t == BeatType::SideObstacle || t == BeatType::StraightObstacle ||
         t == BeatType::CircleObstacle || t == BeatType::BothSideObstacle || t == BeatType::HazardCombo;
}

/// True for "choice_pair" and "good_gate".
constexpr bool IsGateType(BeatType t) { return t == BeatType::ChoicePair || t == BeatType::GoodGate; }

/// The known type that `type` matches ignoring letter case, when it is not itself known
/// ("Obstacle" -> "obstacle"); nullopt otherwise.
std::optional<std::string_view> CaseInsensitiveBeatTypeMatch(std::string_view type);

}  // namespace beattrack

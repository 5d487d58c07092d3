/*
 * Turns a beat's type text into a BeatType by exact lookup in one name table, and finds the known
 * spelling for text that differs from it only in case.
 */
#include "beattrack/BeatTypeNames.h"

#include <cctype>

namespace beattrack {
namespace {

// A name's index is cast to BeatType, so the order must match the enumerators: "enemy" is 8.
constexpr std::array<std::string_view, 13> kKnown = {
    "obstacle",    "sideobstacle", "straightobstacle", "circleobstacle", "bothsideobstacle",
    "hazard_combo", "choice_pair", "good_gate",        "enemy",          "coin",
    "reward",      "finish",       "notobstacle"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative char values, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

const std::array<std::string_view, 13>& KnownBeatTypes() { return kKnown; }

BeatType ClassifyBeatType(std::string_view type) {
  for (size_t i = 0; i < kKnown.size(); ++i) {
    if (kKnown[i] == type) return static_cast<BeatType>(i);
  }
  return BeatType::Other;
}

std::optional<std::string_view> CaseInsensitiveBeatTypeMatch(std::string_view type) {
  // An exact name yields nullopt; "Enemy" yields "enemy".
  if (ClassifyBeatType(type) != BeatType::Other) return std::nullopt;
  for (std::string_view known : kKnown) {
    if (EqualsIgnoringCase(known, type)) return known;
  }
  return std::nullopt;
}

}  // namespace beattrack

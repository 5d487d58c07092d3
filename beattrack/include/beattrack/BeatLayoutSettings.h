#pragma once
// BeatLayoutSettings: nine 32-bit floats that tune the layout builder and the spacing
// pass. The defaults live here, once, as member initialisers; `Default()` returns them.

#include <array>
#include <string_view>

namespace beattrack {

struct BeatLayoutSettings {
  float coinMergeSeconds = 0.5f;           ///< seconds: a coin joins an obstacle whose time differs by at most this
  float coinMergeSourceZ = 4.0f;           ///< design units: ... or whose beat z differs by at most this
  float jumpPadFullChance = 0.5f;          ///< 0..1: chance a "hazard_combo" becomes the full jump pad
  float riskyMinZSpacing = 24.0f;          ///< road units of clear road before a risky item that is not a gate
  float closeGateMinZSpacing = 6.0f;       ///< road units of clear road before a gate choice
  float spawnZOffset = -4.0f;              ///< road units added to every request's z
  float minSpawnDistanceFromStart = 2.0f;  ///< road units: no request nearer than this to the layout start
  float sideClusterObstacleChance = 0.0f;  ///< 0..1: chance a side hazard becomes a side cluster
  float sideClusterFootprintZ = 6.8f;      ///< road units occupied by a side cluster ahead of its z

  /// The documented defaults (the game itself fills the record from its own settings).
  static const BeatLayoutSettings& Default();

  bool operator==(const BeatLayoutSettings&) const = default;
};

/// One settings field by its record name, for tools ("--set riskyMinZSpacing=30").
struct BeatLayoutSettingsField {
  std::string_view name;
  float BeatLayoutSettings::*member;
};

/// The nine fields in record order.
const std::array<BeatLayoutSettingsField, 9>& BeatLayoutSettingsFields();

/// Sets the field called `name` (exact, case-sensitive). False when there is no such field.
bool SetBeatLayoutSettingsField(BeatLayoutSettings& settings, std::string_view name, float value);

}  // namespace beattrack

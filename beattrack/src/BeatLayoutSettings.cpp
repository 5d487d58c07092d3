/*
 * Holds the shared default layout settings and a table pairing each setting's name with a pointer
 * to its member, which lets a setting be assigned by name. Both objects are function-local
 * statics, built on first use and returned by reference.
 */
#include "beattrack/BeatLayoutSettings.h"

namespace beattrack {

const BeatLayoutSettings& BeatLayoutSettings::Default() {
  static const BeatLayoutSettings kDefault{};  // the member initialisers are the documented defaults
  return kDefault;
}

const std::array<BeatLayoutSettingsField, 9>& BeatLayoutSettingsFields() {
  static const std::array<BeatLayoutSettingsField, 9> kFields = {{
      {"coinMergeSeconds", &BeatLayoutSettings::coinMergeSeconds},
      {"coinMergeSourceZ", &BeatLayoutSettings::coinMergeSourceZ},
      {"jumpPadFullChance", &BeatLayoutSettings::jumpPadFullChance},
      {"riskyMinZSpacing", &BeatLayoutSettings::riskyMinZSpacing},
      {"closeGateMinZSpacing", &BeatLayoutSettings::closeGateMinZSpacing},
      {"spawnZOffset", &BeatLayoutSettings::spawnZOffset},
      {"minSpawnDistanceFromStart", &BeatLayoutSettings::minSpawnDistanceFromStart},
      {"sideClusterObstacleChance", &BeatLayoutSettings::sideClusterObstacleChance},
      {"sideClusterFootprintZ", &BeatLayoutSettings::sideClusterFootprintZ},
  }};
  return kFields;
}

bool SetBeatLayoutSettingsField(BeatLayoutSettings& settings, std::string_view name, float value) {
  for (const auto& field : BeatLayoutSettingsFields()) {
    if (field.name == name) {
      // The value is stored as given, with no range check here; the layout code clamps a chance to
      // 0..1 when it turns it into a threshold. An unmatched name leaves the settings untouched
      // and returns false.
      settings.*field.member = value;
      return true;
    }
  }
  return false;
}

}  // namespace beattrack

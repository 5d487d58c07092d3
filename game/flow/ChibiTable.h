#pragma once
// The ordered list of runner characters: the order is the unlock order of the completion panel's
// progress bar, and the index in it is what "selectedChibi" stores. The flags live in this asset's
// memory (shared by every load of the game scene) and are rebuilt from the save cache by LoadData.

#include <vector>

#include "game/flow/ChibiData.h"

namespace game {

class ChibiTable {
 public:
  /// Suffix of the save key that marks a character's progress reward settled.
  static constexpr const char* kClearSuffix = "isClear";

  std::vector<ChibiData> chibiDatas;
  std::vector<ChibiData>& ChibiDatas() { return chibiDatas; }
  const std::vector<ChibiData>& ChibiDatas() const { return chibiDatas; }

  /// For each character i: unlocked when i = 0 or its Name is a save key; cleared when i = 0 or
  /// Name + "isClear" is a save key. Only the presence of a key counts.
  void LoadData();
};

}  // namespace game

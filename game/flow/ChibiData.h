#pragma once
// One runner character: the picture every unit of the crowd wears, the full illustration shown in
// the viewer, and two run-time flags recomputed from the save file (ChibiTable::LoadData).

#include <string>
#include <utility>

#include "engine/Resources.h"

namespace game {

struct ChibiData {
  /// Display name, and the save key of the character's unlock ("<Name>isClear" marks it settled).
  std::string Name;
  /// The runner picture worn by every unit of the crowd.
  const engine::Sprite* Sprite = nullptr;
  /// The full picture of the illustration viewer.
  const engine::Sprite* Illustration = nullptr;
  /// The character may be used.
  bool isUnlocked = false;
  /// The character's progress reward has been settled (claimed or declined).
  bool isClear = false;

  ChibiData() = default;
  ChibiData(std::string name, const engine::Sprite* sprite, const engine::Sprite* illustration)
      : Name(std::move(name)), Sprite(sprite), Illustration(illustration) {}
};

}  // namespace game

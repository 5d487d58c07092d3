#pragma once
// One row of the collection: a card's "Stage N" label and its grades, one slot each, in grade order.

#include <cstdint>
#include <vector>

#include "engine/Ui.h"
#include "game/flow/CardTable.h"

namespace game {

class Slot;

class Slot_CardData final : public engine::Behaviour<Slot_CardData> {
 public:
  engine::Ref<engine::ui::Text> stageText;   ///< "Stage " + the card's stage
  std::vector<engine::Ref<Slot>> slots;      ///< one per grade, in grade order; at least four

  /// Shows card `index` (stage index + 1): each grade's picture, unlocked or locked.
  void updateUI(int32_t index, CardData& cardData);

  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override;
};

}  // namespace game

#pragma once
// One grade of one card in the collection: the grade's picture when it is unlocked (a tap opens
// it in the full-screen viewer), or a lock and an ad button that unlocks it for a rewarded ad.

#include "engine/Ui.h"
#include "game/flow/CardTable.h"

namespace game {

class Slot final : public engine::Behaviour<Slot> {
 public:
  engine::Ref<engine::GameObject> Locked;     ///< lock overlay
  engine::Ref<engine::ui::Button> ADButton;   ///< unlocks through a rewarded ad
  engine::Ref<engine::ui::Button> SlotButton; ///< the slot itself
  engine::Ref<engine::ui::Image> girlImage;   ///< the grade's picture
  /// The grade shown: a record of the card table (a data asset that outlives scenes).
  Card* card = nullptr;

  engine::ui::Image* GirlImage() const { return girlImage.get(); }

  /// Wires the two buttons.
  void Start() override;
  /// Opens the viewer with the picture; a locked slot ignores the tap.
  void SlotOnClicked();
  /// A rewarded ad whose reward unlocks the slot.
  void ADButtonOnClicked();
  /// Saves the grade's key, marks it unlocked, and shows the picture.
  void UnLockSlot();
  /// Shows the lock and the ad button, hides the picture.
  void LockSlot();

  void RemapRefs(const engine::RefRemap& remap) override;
};

}  // namespace game

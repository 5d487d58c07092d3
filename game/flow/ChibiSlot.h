#pragma once
// One slot of the character selector: the character's runner picture and name, and a lock over
// it while the character is locked. A tap on an unlocked slot dresses the crowd in the character
// at once and makes it the selected one (OnChibiChanged); every tap, locked or not, moves the
// selector's border there (OnChibiSelected), which shows the buy buttons for a locked slot.
// A scene without a crowd manager (the home screen) has no crowd of the game to dress: the
// selector's own OnChibiChanged tells whoever shows the runner there.

#include "engine/Ui.h"
#include "game/flow/ChibiData.h"
#include "game/flow/FlowEvent.h"

namespace game {

class ChibiSlot final : public engine::Behaviour<ChibiSlot> {
 public:
  /// Subscribers of a slot event. A slot made from the template starts with none.
  template <class Arg>
  using Event = FlowEvent<Arg>;

  /// Raised when an unlocked slot is tapped.
  Event<ChibiData&> OnChibiChanged;
  /// Raised when any slot is tapped.
  Event<ChibiSlot&> OnChibiSelected;
  engine::Ref<engine::ui::Image> chibiImage;  ///< the runner picture
  engine::Ref<engine::ui::Text> chibiName;    ///< the character's name
  engine::Ref<engine::GameObject> Lock;       ///< lock overlay, shown exactly while locked
  /// The character of this slot: a record of the character table (a data asset that outlives scenes).
  ChibiData* chibiData = nullptr;
  engine::Ref<engine::ui::Button> button;     ///< the slot's own button, taken at creation
  bool isLocked = true;

  bool IsLocked() const { return isLocked; }
  ChibiData* Data() const { return chibiData; }

  /// Takes the slot's own button and listens to it.
  void Awake() override;
  /// Remembers `data` and shows its picture and name.
  void SetChibiSlot(ChibiData& data);
  /// Shows the lock exactly when `locked`.
  void SetLock(bool locked);
  /// The tap: an unlocked slot changes the crowd's runner and the selection; any slot is selected.
  void ChangeRunner();

  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override;
};

}  // namespace game

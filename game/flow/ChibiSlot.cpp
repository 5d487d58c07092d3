/*
 * Fills one selector slot from a character record and turns taps on its button into events. Awake
 * routes the button to ChangeRunner, which acts on the record and lock flag left by SetChibiSlot
 * and SetLock.
 */
#include "game/flow/ChibiSlot.h"

#include "engine/Log.h"
#include "game/crowd/ChibiManager.h"

namespace game {

void ChibiSlot::RemapRefs(const engine::RefRemap& remap) {
  remap(chibiImage);
  remap(chibiName);
  remap(Lock);
  remap(button);
}

void ChibiSlot::Awake() {
  button = engine::Ref<engine::ui::Button>(GetComponent<engine::ui::Button>());
  engine::ui::Button* own = button.get();
  if (!own) {
    engine::Log::Warning("ChibiSlot: no button on the slot, it cannot be tapped");
    return;
  }
  // The handler holds a Ref instead of this, so a tap after the slot is destroyed finds null and
  // does nothing.
  const engine::Ref<ChibiSlot> self(this);
  own->onClick.AddListener([self] {
    if (ChibiSlot* slot = self.get()) slot->ChangeRunner();
  });
}

void ChibiSlot::SetChibiSlot(ChibiData& data) {
  chibiData = &data;
  if (engine::ui::Image* image = chibiImage.get()) image->sprite = data.Sprite;
  if (engine::ui::Text* name = chibiName.get()) name->text = data.Name;
}

void ChibiSlot::SetLock(bool locked) {
  if (engine::GameObject* overlay = Lock.get()) overlay->SetActive(locked);
  isLocked = locked;
}

void ChibiSlot::ChangeRunner() {
  // An unlocked slot without a record raises only the selection event.
  if (!isLocked && chibiData) {
    if (ChibiManager* crowd = ChibiManager::TryInstance(world())) crowd->ChangeRunner(chibiData->Sprite, true);
    OnChibiChanged.Raise(*chibiData);
  }
  OnChibiSelected.Raise(*this);
}

}  // namespace game

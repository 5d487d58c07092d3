/*
 * Binds a card to the row by pairing grade g with slot g until the shorter list ends; slots beyond
 * the last grade are left untouched.
 */
#include "game/flow/Slot_CardData.h"

#include <string>

#include "engine/Log.h"
#include "game/flow/Slot.h"

namespace game {

void Slot_CardData::RemapRefs(const engine::RefRemap& remap) {
  remap(stageText);
  for (engine::Ref<Slot>& slot : slots) remap(slot);
}

void Slot_CardData::updateUI(int32_t index, CardData& cardData) {
  if (engine::ui::Text* text = stageText.get()) text->text = "Stage " + std::to_string(index + 1);
  if (cardData.Grades.size() > slots.size())
    engine::Log::Warning("Slot_CardData: card " + std::to_string(index + 1) + " has more grades than the row has slots");
  for (size_t g = 0; g < cardData.Grades.size() && g < slots.size(); ++g) {
    Slot* slot = slots[g].get();
    if (!slot) continue;
    Card& grade = cardData.Grades[g];
    if (engine::ui::Image* image = slot->GirlImage()) image->sprite = grade.Sprite;
    // Set before UnLockSlot, which reads it for the save key and the flag. The pointer leads into
    // cardData.Grades, so that list must not be reallocated while slots hold it.
    slot->card = &grade;
    if (grade.isUnLocked) {
      slot->UnLockSlot();
    } else {
      slot->LockSlot();
    }
  }
}

}  // namespace game

/*
 * Switches a slot between its locked and unlocked look and reacts to taps. The ad button leads
 * through a rewarded ad to UnLockSlot, which saves the grade, marks the card record and changes
 * the look. Slot_CardData calls UnLockSlot and LockSlot as well when it fills a row, so both have
 * to work without a tap.
 */
#include "game/flow/Slot.h"

#include "engine/Log.h"
#include "game/core/DiskCacheManager.h"
#include "game/flow/IllustrationViewer.h"
#include "game/flow/RewardedAd.h"
#include "game/flow/UIManager.h"

namespace game {

void Slot::RemapRefs(const engine::RefRemap& remap) {
  remap(Locked);
  remap(ADButton);
  remap(SlotButton);
  remap(girlImage);
}

void Slot::Start() {
  const engine::Ref<Slot> self(this);
  if (engine::ui::Button* button = SlotButton.get())
    button->onClick.AddListener([self] {
      if (Slot* slot = self.get()) slot->SlotOnClicked();
    });
  if (engine::ui::Button* button = ADButton.get())
    button->onClick.AddListener([self] {
      if (Slot* slot = self.get()) slot->ADButtonOnClicked();
    });
}

void Slot::SlotOnClicked() {
  // The overlay's own active flag serves as the lock state; a slot without an overlay counts as
  // unlocked.
  if (engine::GameObject* overlay = Locked.get(); overlay && overlay->activeSelf()) return;
  engine::ui::Image* image = girlImage.get();
  if (!image || !image->sprite) return;
  // The game's HUD viewer takes precedence; the standalone one is tried only when there is no
  // UIManager.
  if (UIManager* ui = UIManager::TryInstance(world())) {
    ui->ShowIllustration(image->sprite);
  } else if (IllustrationViewer* viewer = IllustrationViewer::TryInstance(world())) {
    viewer->Show(image->sprite);  // a collection outside the game scene (the home screen)
  } else {
    engine::Log::Warning("Slot: no UIManager or IllustrationViewer, the picture cannot be shown");
  }
}

void Slot::ADButtonOnClicked() {
  const engine::Ref<Slot> self(this);
  ShowRewardedAdFor("Slot", [self] {
    if (Slot* slot = self.get()) slot->UnLockSlot();
  });
}

void Slot::UnLockSlot() {
  // The picture's name is the save key, the same kind of key PremiumOffer writes. Without a card
  // or picture nothing is saved, but the look still changes.
  if (card && card->Sprite) {
    if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
      cache->Save(card->Sprite->name, true);
    } else {
      engine::Log::Error("Slot: DiskCacheManager not found, the unlock of " + card->Sprite->name + " not saved");
    }
  }
  // The record belongs to the card table, so the mark outlasts this slot, and a row filled later
  // from that record shows the grade unlocked. It is set even when the save could not be made.
  if (card) card->isUnLocked = true;
  if (engine::GameObject* overlay = Locked.get()) overlay->SetActive(false);
  if (engine::ui::Button* button = ADButton.get()) button->gameObject().SetActive(false);
  if (engine::ui::Image* image = girlImage.get()) image->gameObject().SetActive(true);
}

// Changes the look only: the card record and the saved key stay as they are.
void Slot::LockSlot() {
  if (engine::GameObject* overlay = Locked.get()) overlay->SetActive(true);
  if (engine::ui::Button* button = ADButton.get()) button->gameObject().SetActive(true);
  if (engine::ui::Image* image = girlImage.get()) image->gameObject().SetActive(false);
}

}  // namespace game

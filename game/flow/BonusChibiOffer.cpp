/*
 * Runs a panel that trades a rewarded ad for extra crowd units. Wire connects the two buttons and
 * belongs before the first showing; a second call would add every listener twice. ShowBonusPanel
 * opens the panel on matching stages, and either the reward or a decline hides it.
 */
#include "game/flow/BonusChibiOffer.h"

#include "engine/Log.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/RewardedAd.h"

namespace game {

void BonusChibiOffer::RemapRefs(const engine::RefRemap& remap) {
  remap(bonusChibiImage);
  remap(bonusChibiNoThanksButton);
  remap(bonusChibiADButton);
}

void BonusChibiOffer::Wire() {
  const engine::Ref<BonusChibiOffer> self(this);
  if (engine::ui::Button* ad = bonusChibiADButton.get())
    ad->onClick.AddListener([self] {
      if (BonusChibiOffer* offer = self.get()) offer->BonusChibiADButtonOnClicked();
    });
  if (engine::ui::Button* decline = bonusChibiNoThanksButton.get())
    decline->onClick.AddListener([self] {
      if (BonusChibiOffer* offer = self.get()) offer->gameObject().SetActive(false);
    });
}

void BonusChibiOffer::ShowBonusPanel(int32_t stage) {
  // Stage 6 leaves remainder 0 and goes on; stage 7 leaves 1 and returns with the panel untouched.
  if (stage % kEveryNthStage != 0) return;
  gameObject().SetActive(true);
  engine::ui::Button* decline = bonusChibiNoThanksButton.get();
  if (!decline) return;
  const engine::Ref<engine::GameObject> button(decline->gameObject());
  // The tween serves as a timer: its completion switches the decline button's object on.
  declineReveal = engine::DOScale(decline->transform(), 1.0f, kDeclineDelaySeconds).OnComplete([button] {
    if (engine::GameObject* b = button.get()) b->SetActive(true);
  });
}

void BonusChibiOffer::SetBonusChibiImage(const engine::Sprite* sprite) {
  if (engine::ui::Image* image = bonusChibiImage.get()) image->sprite = sprite;
}

void BonusChibiOffer::BonusChibiADButtonOnClicked() {
  const engine::Ref<BonusChibiOffer> self(this);
  ShowRewardedAdFor("BonusChibiOffer", [self] {
    BonusChibiOffer* offer = self.get();
    if (!offer) return;
    offer->gameObject().SetActive(false);
    if (ChibiManager* crowd = ChibiManager::Instance(offer->world())) {
      // The argument is the present count plus the bonus: 12 units give 62.
      crowd->CreateChibi(crowd->ChibiCount.Value() + kBonusUnits);
    }
  });
}

}  // namespace game

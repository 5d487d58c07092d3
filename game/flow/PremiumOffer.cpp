/*
 * Prepares the offer and carries out the player's answer. SetPremiumPanelImage stores the picture
 * in premiumImage and wires both buttons; the reward callback later reads the sprite back from
 * that image, so preparation has to come before the offer is taken. Both answers hide the panel
 * and end in ChibiManager::NextChibiAnimation.
 */
#include "game/flow/PremiumOffer.h"

#include "engine/Log.h"
#include "engine/Tween.h"
#include "game/core/DiskCacheManager.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/RewardedAd.h"

namespace game {

void PremiumOffer::RemapRefs(const engine::RefRemap& remap) {
  remap(premiumImage);
  remap(premiumADButton);
  remap(premiumNoThanksButton);
  remap(particle);
}

void PremiumOffer::SetPremiumPanelImage() {
  GameManager* game = GameManager::Instance(world());
  // Stages count from 1 and cards from 0, so stage 1 takes card 0; GetCardData clamps, so a stage
  // past the table gets the last card.
  const CardData* card = game ? game->GetCardData(game->Stage - 1) : nullptr;
  // Grades is indexed by CardGrade, so it must be longer than Premium's index. A card that fails
  // this leaves the panel without picture or listeners.
  if (!card || card->Grades.size() <= static_cast<size_t>(CardGrade::Premium)) return;
  if (engine::ui::Image* image = premiumImage.get()) image->sprite = card->GetCardSprite(CardGrade::Premium);
  const engine::Ref<PremiumOffer> self(this);
  if (engine::ui::Button* take = premiumADButton.get())
    take->onClick.AddListener([self] {
      if (PremiumOffer* offer = self.get()) offer->PremiumADButtonOnClicked();
    });
  if (engine::ui::Button* decline = premiumNoThanksButton.get()) {
    decline->onClick.AddListener([self] {
      PremiumOffer* offer = self.get();
      if (!offer) return;
      offer->gameObject().SetActive(false);
      if (ChibiManager* crowd = ChibiManager::Instance(offer->world())) crowd->NextChibiAnimation();
    });
    // Runs while the offer is still hidden, so the decline button is there whenever it shows.
    const engine::Ref<engine::GameObject> button(decline->gameObject());
    // The scale tween serves as a timer: its completion, 1.5 s later, activates the button.
    engine::DOScale(decline->transform(), engine::Vector3::One(), kDeclineDelaySeconds).OnComplete([button] {
      if (engine::GameObject* b = button.get()) b->SetActive(true);
    });
  }
}

void PremiumOffer::ShowPremiumPanel() {
  gameObject().SetActive(true);
  if (engine::GameObject* effect = particle.get()) world().Instantiate(*effect, &transform());
}

void PremiumOffer::PremiumADButtonOnClicked() {
  const engine::Ref<PremiumOffer> self(this);
  ShowRewardedAdFor("PremiumOffer", [self] {
    PremiumOffer* offer = self.get();
    if (!offer) return;
    offer->gameObject().SetActive(false);
    const engine::ui::Image* image = offer->premiumImage.get();
    const engine::Sprite* premium = image ? image->sprite : nullptr;
    ChibiManager* crowd = ChibiManager::Instance(offer->world());
    // The card gets its new picture before NextChibiAnimation runs below, so the sequence starts
    // with the premium grade. The sprite's name is the save key; without a sprite nothing is
    // saved, yet the sequence still goes on.
    if (crowd) crowd->SetCardSprite(premium);
    if (premium) {
      if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
        cache->Save(premium->name, true);
      } else {
        engine::Log::Error("PremiumOffer: DiskCacheManager not found, the premium grade not saved");
      }
    }
    if (crowd) crowd->NextChibiAnimation();
  });
}

}  // namespace game

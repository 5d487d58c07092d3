/*
 * At start it gathers the buttons below the component and hooks a listener onto those without the
 * tag. A press then looks up the ad manager, applies the optional timer check and asks for an
 * interstitial.
 */
#include "game/ads/AddAdToAllButtons.h"

#include "engine/Log.h"
#include "game/ads/AdsManager.h"

namespace game {

void AddAdToAllButtons::Start() {
  std::vector<engine::ui::Button*> found;
  gameObject().GetComponentsInChildren(found, true);
  buttons.clear();
  for (engine::ui::Button* button : found) {
    buttons.emplace_back(button);
    // A tagged button stays in the list but gets no listener.
    if (button->gameObject().CompareTag(kAdButtonTag)) continue;
    button->onClick.AddPersistentListener(*this, &AddAdToAllButtons::AskForInterstitial);
  }
}

void AddAdToAllButtons::AskForInterstitial() {
  // The manager that exists when the button is pressed.
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    engine::Log::Warning("AddAdToAllButtons: no AdsManager, no interstitial");
    return;
  }
  if (onlyAfterInterstitialTimer && !ads->FlagInterstitial()) {
    engine::Log::Info("AddAdToAllButtons: the last full-screen ad was less than 30 s ago, no interstitial");
    return;
  }
  ads->ShowInterstitialAd();
}

}  // namespace game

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
    if (button->gameObject().CompareTag(kAdButtonTag)) continue;
    button->onClick.AddListener([] {
      // The manager that exists when the button is pressed.
      if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowInterstitialAd();
      } else {
        engine::Log::Warning("AddAdToAllButtons: no AdsManager, no interstitial");
      }
    });
  }
}

}  // namespace game

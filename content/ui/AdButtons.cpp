/*
 * Prepares buttons for AddAdToAllButtons, by adding that component or by setting its tag.
 */
#include "content/ui/AdButtons.h"

#include "game/ads/AddAdToAllButtons.h"

namespace content {

void AttachInterstitialToContinueButton(engine::ui::Button& continueButton) {
  engine::GameObject& o = continueButton.gameObject();
  auto* ads = o.GetComponent<game::AddAdToAllButtons>();
  // Reusing an existing component keeps repeated calls from stacking a second one.
  if (!ads) ads = &o.AddComponent<game::AddAdToAllButtons>();
  ads->onlyAfterInterstitialTimer = true;
}

void MarkRewardedAdButton(engine::ui::Button& rewardedButton) {
  rewardedButton.gameObject().tag = game::AddAdToAllButtons::kAdButtonTag;
}

}  // namespace content

#include "content/ui/AdButtons.h"

#include "game/ads/AddAdToAllButtons.h"

namespace content {

void AttachInterstitialToContinueButton(engine::ui::Button& continueButton) {
  engine::GameObject& o = continueButton.gameObject();
  if (!o.GetComponent<game::AddAdToAllButtons>()) o.AddComponent<game::AddAdToAllButtons>();
}

void MarkRewardedAdButton(engine::ui::Button& rewardedButton) {
  rewardedButton.gameObject().tag = game::AddAdToAllButtons::kAdButtonTag;
}

}  // namespace content

#pragma once
// Where the game's buttons ask for ads.
//
// Scene data chosen for crowdrun: an interstitial is asked for only by the continue buttons of
// the end-of-run panels (the "next level" buttons of the completion panel and the restart button
// of the failure panel), where play has just ended anyway. Never by the start control, the
// steering area or the shop, so no ad ever cuts into a run or a purchase. Rewarded-ad buttons that
// share a panel with a continue button are tagged "Adbutton", so that they never trigger an
// interstitial on top of the ad the player asked for. A continue button asks only once the ad
// manager's 30-second interstitial timer has run out: the end of a run may already have shown
// one (the crowd used up at the finish walls, the card's flight), and the card page's continue
// leads straight to the character page's, so without the spacing one run's end could show two or
// three ads in a row. The ad manager uses the house network's test unit ids until a live build
// says otherwise (content/ads/ServiceObjects.h).
//
// Placed by content/ui/RewardPanels.cpp (nextLevelButton_Illustration, nextLevelButton_Chibi;
// the claim, premium and bonus buttons tagged) and content/ui/HudPanels.cpp (the failure panel's
// RetryButton).

#include "engine/Ui.h"

namespace content {

/// Makes `continueButton` also ask the ad manager for an interstitial when pressed, once the
/// 30-second interstitial timer has run out (adds an AddAdToAllButtons on the button itself, so
/// it covers that button alone). Idempotent.
void AttachInterstitialToContinueButton(engine::ui::Button& continueButton);

/// Tags a rewarded-ad button "Adbutton", so that no AddAdToAllButtons above it adds an interstitial.
void MarkRewardedAdButton(engine::ui::Button& rewardedButton);

}  // namespace content

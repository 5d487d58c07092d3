#pragma once
// Makes every ordinary button under it also ask the ad manager for an interstitial. Buttons
// tagged "Adbutton" (the rewarded-ad buttons) are left alone. By default the interstitial shows
// whenever one is loaded, with no 30-second spacing, so place the component only over buttons
// that end a moment of play; `onlyAfterInterstitialTimer` adds the spacing (see
// content/ui/AdButtons.h for where the game puts it and why).
//
// The listener is a scene-defined one: game code that clears a button's own listeners before
// wiring it anew (the completion panel does) leaves the ad in place.

#include <vector>

#include "engine/Ui.h"
#include "engine/World.h"

namespace game {

class AddAdToAllButtons : public engine::Behaviour<AddAdToAllButtons> {
 public:
  /// The tag that keeps a button out.
  static constexpr const char* kAdButtonTag = "Adbutton";

  /// Every button found under the component at start, inactive ones included.
  std::vector<engine::Ref<engine::ui::Button>> buttons;
  /// Ask only once the ad manager's 30-second interstitial timer has run out (FlagInterstitial):
  /// a press soon after another full-screen ad shows none.
  bool onlyAfterInterstitialTimer = false;

  void Start() override;
  /// What a press of one of the buttons does.
  void AskForInterstitial();
  void RemapRefs(const engine::RefRemap& remap) override { remap(buttons); }
};

}  // namespace game

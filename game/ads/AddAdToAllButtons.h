#pragma once
// Makes every ordinary button under it also ask the ad manager for an interstitial. Buttons
// tagged "Adbutton" (the rewarded-ad buttons) are left alone. The interstitial shows whenever one
// is loaded: there is no 30-second spacing here, so place the component only over buttons that
// end a moment of play (see content/ui/AdButtons.h for where the game puts it).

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

  void Start() override;
  void RemapRefs(const engine::RefRemap& remap) override { remap(buttons); }
};

}  // namespace game

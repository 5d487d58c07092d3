#pragma once
// The bonus-crowd offer shown at the start of every third stage: the selected runner and +50
// units for this run for a rewarded ad. The decline button appears only after 1.5 s.
//
// Sits on the offer's panel object; UIManager wires its buttons when the scene is created.

#include <cstdint>

#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/Ui.h"

namespace game {

class BonusChibiOffer final : public engine::Behaviour<BonusChibiOffer> {
 public:
  static constexpr int32_t kBonusUnits = 50;
  static constexpr int32_t kEveryNthStage = 3;
  static constexpr float kDeclineDelaySeconds = 1.5f;

  engine::Ref<engine::ui::Image> bonusChibiImage;          ///< the selected runner
  engine::Ref<engine::ui::Button> bonusChibiNoThanksButton; ///< declines; shown late
  engine::Ref<engine::ui::Button> bonusChibiADButton;       ///< accepts through a rewarded ad

  /// The ad button takes the offer; the decline button hides the panel.
  void Wire();
  /// On stages 3, 6, 9, ...: shows the panel, and the decline button 1.5 s later.
  void ShowBonusPanel(int32_t stage);
  void SetBonusChibiImage(const engine::Sprite* sprite);
  /// Rewarded ad; on reward the panel hides and the crowd grows by 50 for this run.
  void BonusChibiADButtonOnClicked();

  /// The decline button's late appearance.
  engine::Tween declineReveal;

  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override;
};

}  // namespace game

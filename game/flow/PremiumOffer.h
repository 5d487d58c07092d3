#pragma once
// The premium-card offer: when the crowd brought the finish card to its third grade but cannot
// fill the bar to the fourth, the premium grade is offered for a rewarded ad. Taken or declined,
// the card then leaves with its closing sequence and the completion panel follows.
//
// Sits on the offer's panel object; UIManager prepares it before the first frame and forwards
// ShowPremiumPanel and PremiumADButtonOnClicked to it.

#include "engine/Ui.h"

namespace game {

class PremiumOffer final : public engine::Behaviour<PremiumOffer> {
 public:
  static constexpr float kDeclineDelaySeconds = 1.5f;

  engine::Ref<engine::ui::Image> premiumImage;            ///< the premium grade of the stage's card
  engine::Ref<engine::ui::Button> premiumADButton;        ///< takes it through a rewarded ad
  engine::Ref<engine::ui::Button> premiumNoThanksButton;  ///< declines; active 1.5 s after the scene starts
  engine::Ref<engine::GameObject> particle;               ///< template of the celebration effect

  /// The stage card's premium picture and the two buttons; nothing for a card without a fourth grade.
  void SetPremiumPanelImage();
  /// Shows the offer with a celebration.
  void ShowPremiumPanel();
  /// Rewarded ad; on reward the card shows its premium picture, the grade is saved unlocked, and
  /// the card sequence runs.
  void PremiumADButtonOnClicked();

  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override;
};

}  // namespace game

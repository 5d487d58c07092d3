#pragma once
// The game scene's screen before and after a run: the coin total, the stage label, the pulsing
// tap-to-start prompt and the panel shown when the crowd dies before the finish, with its retry.
//
// The rest of the HUD (upgrade rows, notice, character selector, illustration viewer, bonus crowd)
// and the end-of-stage panels (completion, premium offer) arrive with the progression screens. The
// crowd already asks for the end-of-stage panels: until a scene gives them, each request is logged
// and nothing opens.

#include <cstdint>
#include <string>

#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "game/core/Singleton.h"

namespace game {

class UIManager final : public Singleton<UIManager> {
 public:
  // Scene references.
  engine::Ref<engine::ui::Text> tapToStartText;  ///< the tap-to-start prompt, punched without end
  engine::Ref<engine::ui::Text> stageText;       ///< "Stage : NN"
  engine::Ref<engine::GameObject> diedPanel;     ///< shown when the crowd dies before the finish
  engine::Ref<engine::GameObject> mainMenu;      ///< the start menu
  engine::Ref<engine::ui::Text> coin;            ///< the coin total
  engine::Ref<engine::GameObject> completedPanel;  ///< the completion panel (progression screens)
  engine::Ref<engine::GameObject> premiumPanel;    ///< the premium-card offer (progression screens)

  static constexpr engine::Vector3 kTapPunch{0.2f, 0.2f, 0.2f};
  static constexpr float kTapPunchSeconds = 0.5f;
  static constexpr int kTapPunchVibrato = 5;

  /// The stage label, the coin total and the tap-to-start pulse.
  void Start() override;
  void RemapRefs(const engine::RefRemap& remap) override;

  /// The coin label shows the game's coin total.
  void CoinTextUpdate();
  /// "Stage : " + the stage, zero-padded to two digits.
  static std::string StageLabel(int32_t stage);
  /// Shows the died panel; its first active button (depth first, the panel included) restarts.
  void ActivateDiedPanel();
  /// The completion panel: with `isCompletelyFinish` the card sequence completed and the stage advances.
  void ShowCompletedPanel(bool isCompletelyFinish, const engine::Sprite* cardSprite);
  /// The offer of the premium card grade.
  void ShowPremiumPanel();

  /// The running pulse on the tap-to-start text.
  engine::Tween tapPulse;
};

}  // namespace game

#pragma once
// The game scene's screen: the coin total and the stage label, the pulsing tap-to-start prompt,
// the two upgrade rows, the short notice line, the panel shown when the crowd dies before the
// finish, the character selector's opening and closing (with the camera's zoom), the full-screen
// illustration viewer, the bonus-crowd offer, and the end-of-stage panels (completion, premium).
//
// The upgrade rows and the offer and end-of-stage panels are components of their own on their
// widgets (UpgradeRow, BonusChibiOffer, CompletedPanel, PremiumOffer); UIManager is the one place
// the rest of the game calls, and it wires their buttons when the scene is created. A scene
// without one of those panels gets a log line for each request of it, and nothing opens.

#include <cstdint>
#include <string>

#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "game/core/Singleton.h"
#include "game/flow/ChibiData.h"

namespace game {

class BonusChibiOffer;
class ChibiSelector;
class CompletedPanel;
class PremiumOffer;
class UpgradeRow;

class UIManager final : public Singleton<UIManager> {
 public:
  // Scene references.
  engine::Ref<engine::ui::Text> tapToStartText;  ///< the tap-to-start prompt, punched without end
  engine::Ref<engine::ui::Text> stageText;       ///< "Stage : NN"
  engine::Ref<engine::ui::Text> notifyMessage;   ///< the short notice, at scale 0 while quiet
  engine::Ref<engine::GameObject> diedPanel;     ///< shown when the crowd dies before the finish
  engine::Ref<engine::GameObject> mainMenu;      ///< the start menu with the upgrade rows
  engine::Ref<engine::ui::Text> coin;            ///< the coin total
  engine::Ref<engine::GameObject> illustrationPanel;   ///< the full-screen illustration viewer
  engine::Ref<engine::ui::Image> illustration;         ///< its picture
  engine::Ref<engine::ui::Button> illustrationClose;   ///< closes it
  engine::Ref<engine::GameObject> chibiSelectPanel;    ///< the character selector's panel
  engine::Ref<engine::ui::Button> ChibiSelectorButton; ///< opens the selector
  engine::Ref<engine::ui::Button> ChibiSelectorClose;  ///< closes it
  engine::Ref<engine::ui::Button> MoreButton;          ///< shows the selected character's illustration
  engine::Ref<ChibiSelector> chibiSelector;
  engine::Ref<engine::GameObject> completedPanel;  ///< the completion panel (carries CompletedPanel)
  engine::Ref<engine::GameObject> premiumPanel;    ///< the premium-card offer (carries PremiumOffer)
  engine::Ref<engine::GameObject> bonusChibiPanel; ///< the bonus-crowd offer (carries BonusChibiOffer)
  engine::Ref<UpgradeRow> teamSizeRow;
  engine::Ref<UpgradeRow> incomeRow;

  static constexpr engine::Vector3 kTapPunch{0.2f, 0.2f, 0.2f};
  static constexpr float kTapPunchSeconds = 0.5f;
  static constexpr int kTapPunchVibrato = 5;
  static constexpr float kNoticeInSeconds = 0.5f;
  static constexpr float kNoticeHoldSeconds = 1.0f;
  static constexpr float kNoticeOutSeconds = 0.5f;

  /// Wires the selector, viewer, offer and end-of-stage buttons.
  void Awake() override;
  /// Draws the rows and labels, pulses the prompt, may offer the bonus crowd, prepares the premium offer.
  void Start() override;
  void RemapRefs(const engine::RefRemap& remap) override;

  /// The coin label shows the game's coin total.
  void CoinTextUpdate();
  /// "Stage : " + the stage, zero-padded to two digits.
  static std::string StageLabel(int32_t stage);
  /// The coin label and both upgrade rows.
  void MainSceneUIUpdate();
  /// Each row's price colour, badge and buy listener.
  void SetTextColor();
  void teamSizeUpgradeOnClicked();
  void incomeUpgradeOnClicked();
  void teamSizeUpgradeADOnClicked();
  void incomeUpgradeADOnClicked();
  /// Shows `message` for a moment: it grows in, waits, and shrinks away.
  void ShowNotifyMessage(const std::string& message);
  /// The notice's look, for every screen that has one: `message` in `text`, grown in, held and
  /// shrunk away; a new notice takes over from one still on screen.
  static void PlayNotice(engine::ui::Text& text, const std::string& message);
  /// Shows the died panel; its first active button (depth first, the panel included) restarts.
  void ActivateDiedPanel();
  /// Hides the start menu and zooms the camera in; the selector's panel shows when the zoom ends.
  void ActivateChibiSelector();
  /// Zooms back out, shows the start menu, hides the selector's panel.
  void InActivateChibiSelector();
  /// The viewer with `sprite`, or with the selected character's illustration when none.
  void ShowIllustration(const engine::Sprite* sprite);
  /// The bonus-crowd offer, on every third stage.
  void ShowBonusPanel();
  void SetBonusChibiImage(const engine::Sprite* sprite);
  void BonusChibiADButtonOnClicked();
  /// The completion panel: with `isCompletelyFinish` the card sequence completed and the stage advances.
  void ShowCompletedPanel(bool isCompletelyFinish, const engine::Sprite* cardSprite);
  void IllustrationNextButtonOnClicked();
  void UpdateStageData(ChibiData& chibi);
  void SetPremiumPanelImage();
  /// The offer of the premium card grade.
  void ShowPremiumPanel();
  void PremiumADButtonOnClicked();

  /// The running pulse on the tap-to-start text.
  engine::Tween tapPulse;

 private:
  CompletedPanel* Completed() const;
  PremiumOffer* Premium() const;
  BonusChibiOffer* Bonus() const;
};

}  // namespace game

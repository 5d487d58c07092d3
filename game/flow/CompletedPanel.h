#pragma once
// The panel that closes a run at the finish. Two pages:
//   - the card page: the illustration card the crowd brought up at the finish; shown only when
//     the card sequence completed, which is also when the stage advances;
//   - the character page: the run's coins (banked here, or with the stage when it advanced), and a bar towards the next runner
//     character that every finish wall knocked over in the run fills by 1.5 %. A full bar lets
//     the player claim the character through a rewarded ad, or decline it; either way the next
//     character becomes the bar's target.
// Every way out of the panel restarts the game scene.
//
// Sits on the panel object; UIManager wires its buttons when the scene is created and forwards
// ShowCompletedPanel, IllustrationNextButtonOnClicked and UpdateStageData to it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "game/flow/ChibiData.h"

namespace game {

class CompletedPanel final : public engine::Behaviour<CompletedPanel> {
 public:
  /// Progress one knocked-over finish wall adds towards the next character.
  static constexpr float kFillPerWall = 0.015f;
  static constexpr float kFillSeconds = 0.7f;
  static constexpr float kDeclineDelaySeconds = 1.5f;

  engine::Ref<engine::GameObject> completed_Chibi;          ///< the character page
  engine::Ref<engine::GameObject> completed_Illustration;   ///< the card page (shown by default)
  engine::Ref<engine::ui::Text> LevelInfo;                  ///< "STAGE : NN", the stage just played
  engine::Ref<engine::ui::Text> UnLockedText;               ///< "65.0%", or "NAME UNLOCKED!"
  engine::Ref<engine::ui::Text> getCoinAmount;              ///< the run's coins
  engine::Ref<engine::ui::Image> newChibiImage;             ///< the next character, filled by the progress
  engine::Ref<engine::ui::Image> completedIllustation;      ///< the card earned
  engine::Ref<engine::ui::Image> chibiSilhouette;           ///< the next character, behind the fill
  engine::Ref<engine::ui::Button> nextLevelButton_Chibi;    ///< continue from the character page
  engine::Ref<engine::ui::Button> chibiClaimADButton;       ///< claim the character through an ad
  engine::Ref<engine::ui::Button> chibiClaimNoThanksButton; ///< decline it; shown late
  engine::Ref<engine::ui::Button> nextLevelButton_Illustration;  ///< continue from the card page
  engine::Ref<engine::GameObject> particle;                 ///< template of the celebration effect

  /// The character page of the current completion: the new progress and its character.
  struct Progress {
    float Fill = 0;
    ChibiData* nextChibi = nullptr;
  };

  /// Both continue buttons restart the game scene (the card page's is replaced for completed stages).
  void Wire();
  /// Opens the panel: the card page when the card sequence completed (the stage advances and is
  /// saved with the run's coins, as one unit), otherwise straight on the character page.
  void ShowCompletedPanel(bool isCompletelyFinish, const engine::Sprite* cardSprite);
  /// The character page: the run's walls fill the bar, the run's coins are banked (unless they
  /// were with the stage).
  void IllustrationNextButtonOnClicked();
  /// The claim reward: the character is unlocked, selected and worn; its reward is settled.
  void UpdateStageData(ChibiData& chibi);

  /// The last completion's progress (none before the character page opened).
  const std::shared_ptr<Progress>& LastProgress() const { return progress_; }
  /// "65.0%": the progress in percent with one decimal.
  static std::string PercentText(float fill);
  /// "STAGE : " + the stage, zero-padded to two digits.
  static std::string LevelLabel(int32_t stage);

  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  void FillComplete(const std::shared_ptr<Progress>& progress);
  void Celebrate();

  std::shared_ptr<Progress> progress_;
  bool coinsBanked_ = false;  // the run's coins went into the save with the stage it won
};

}  // namespace game

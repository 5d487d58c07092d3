#pragma once
// The character selector: one slot per runner character, a pulsing border on the slot last
// tapped, the selected character's pictures, and for a locked slot a coin purchase (1,000 coins,
// 200 more for each character bought with coins before) and a rewarded-ad unlock. The choice is
// saved under "selectedChibi" and read back when the game scene loads.
//
// The selector is created with the game scene, before the first frame, even while its panel is
// hidden: the unit pool dresses new units in CurrentChibiSprite, and the illustration viewer and
// the completion panel ask it for the selected character.
//
// Coins taken for a character are saved at once, before the unlock is saved, so a game killed
// right after a purchase never keeps the character and the coins both.
//
// The selector also lives on the home screen, which has no game state, HUD or crowd manager: there
// a purchase spends the saved coin total, and the screen learns of the new total, the notices and
// the chosen runner through the selector's events instead.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "game/flow/ChibiTable.h"
#include "game/flow/FlowEvent.h"

namespace game {

class ChibiSlot;

class ChibiSelector final : public engine::Behaviour<ChibiSelector> {
 public:
  static constexpr int32_t kFirstPrice = 1000;
  static constexpr int32_t kPriceStep = 200;
  static constexpr float kBorderPulseScale = 1.05f;
  static constexpr float kBorderPulseSeconds = 0.5f;

  /// The runner characters (the same asset the crowd reads).
  std::shared_ptr<ChibiTable> chibiTable;
  engine::Ref<engine::Transform> content;           ///< the slots are made under it
  engine::Ref<engine::GameObject> chibiSlotPrefab;  ///< template of one slot (ChibiSlot and a button)
  engine::Ref<engine::ui::Image> upgradeImage;      ///< the selected runner, on the team-size row
  engine::Ref<engine::ui::Image> selectorImage;     ///< the selected runner, on the selector button
  engine::Ref<engine::ui::Image> illustrationButtonImage;  ///< the selected character's illustration
  engine::Ref<engine::ui::Image> selectedBorder;    ///< moved onto the slot last tapped
  engine::Ref<engine::ui::Button> OpenButton;       ///< buys the tapped locked character with coins
  engine::Ref<engine::ui::Button> ADButton;         ///< unlocks it through a rewarded ad
  engine::Ref<engine::ui::Text> costTxt;            ///< the current coin price
  ChibiData* selectedChibi = nullptr;               ///< worn by the crowd
  engine::Ref<ChibiSlot> selectedSlot;              ///< last tapped (may be locked)
  int32_t index = 0;                                ///< of selectedChibi in the table
  int32_t cost = kFirstPrice;
  /// The border starts on the selected character's slot instead of hidden: for a selector that is
  /// the whole screen (the home screen's tab), where no crowd beside it shows the runner worn.
  bool markSelectedAtStart = false;

  /// Raised by ChangeUI with the character that became the selected one.
  FlowEvent<ChibiData&> OnSelectionChanged;
  /// Raised after a coin purchase with the coin total left.
  FlowEvent<int32_t> OnCoinsChanged;
  /// Raised with every notice the selector has for the player ("Not enough coin").
  FlowEvent<const std::string&> OnNotice;

  /// The selector of the loaded game scene, or nullptr.
  static ChibiSelector* Instance() { return instance_.get(); }
  /// The selected character's runner picture, or nullptr.
  const engine::Sprite* CurrentChibiSprite() const { return selectedChibi ? selectedChibi->Sprite : nullptr; }

  /// Restores the saved choice (clamped into the table) and the price.
  void Awake() override;
  /// One slot per character, in table order; the buy buttons wired.
  void Start() override;
  void OnDestroy() override;

  /// Shows `chibiData`'s pictures, makes it the selected character and saves its index.
  void ChangeUI(ChibiData& chibiData);
  /// Moves the border onto `slot` and shows the buy buttons exactly when it is locked.
  void SetSelectedSlot(ChibiSlot& slot);
  /// The border pulses to 1.05 and back without end; killed, it returns to scale 1.
  void SetBorderAnimation();
  /// Coin purchase of the tapped locked character: "Not enough coin" when short.
  void OpenChibiButtonOnCliked();
  /// Rewarded-ad unlock of the tapped locked character; the price stays.
  void ADButtonOnClicked();
  /// Unlocks the tapped character, saves it, and dresses the crowd in it.
  void Open();
  /// The selected character's illustration, or nullptr.
  const engine::Sprite* GetIllustration() const { return selectedChibi ? selectedChibi->Illustration : nullptr; }

  /// The slots made at Start, in table order (for tools and tests).
  const std::vector<engine::Ref<ChibiSlot>>& Slots() const { return slots_; }
  /// The border's pulse.
  engine::Tween borderPulse;

  ChibiSelector() = default;
  // A copy makes its own slots.
  ChibiSelector(const ChibiSelector& o);
  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  /// The coins a purchase spends: the game state's total in the game scene; elsewhere (the home
  /// screen) the saved total, read at the purchase into savedCoins_. nullptr with neither.
  int32_t* SpendableCoins();
  void Notify(const std::string& message);

  static inline engine::Ref<ChibiSelector> instance_;
  int32_t savedCoins_ = 0;
  std::vector<engine::Ref<ChibiSlot>> slots_;
};

}  // namespace game

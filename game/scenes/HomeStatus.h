#pragma once
// The home screen's header and notice line: the player's coin total and the stage the next run
// plays, read from the save when the screen starts; the coin total again after a runner bought on
// the screen, and the selector's notices ("Not enough coin") shown for a moment.

#include "engine/Ui.h"

namespace game {

class ChibiSelector;

class HomeStatus final : public engine::Behaviour<HomeStatus> {
 public:
  engine::Ref<engine::ui::Text> coinText;       ///< the coin total
  engine::Ref<engine::ui::Text> stageText;      ///< "Stage : NN"
  engine::Ref<engine::ui::Text> notifyMessage;  ///< the short notice, at scale 0 while quiet
  /// The screen's character selector, whose purchases and notices the header follows (may be empty).
  engine::Ref<ChibiSelector> selector;

  /// Listens to the selector: wired at creation, before any tap can buy.
  void Awake() override;
  void Start() override;
  /// Shows `message` for a moment: it grows in, waits, and shrinks away (the game's own notice timing).
  void ShowNotifyMessage(const std::string& message);
  void ShowCoins(int32_t coins);

  void RemapRefs(const engine::RefRemap& remap) override {
    remap(coinText);
    remap(stageText);
    remap(notifyMessage);
    remap(selector);
  }
};

}  // namespace game

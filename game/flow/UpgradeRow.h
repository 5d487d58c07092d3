#pragma once
// One upgrade row of the start screen: team size (the units a run starts with) or income (the
// coins per cluster). It shows the level, the price of the next level (or "MAX" past the end of
// the price table), a bar that fills with the player's coins towards the price, and a buy button.
// When the coins do not reach the price, the price turns red, the ad badge shows and the button
// plays a rewarded ad instead of taking coins.
//
// The row's buy button holds exactly one code-added listener once the row has been drawn:
// SetTextColor swaps it between the coin purchase and the ad purchase.
//
// A coin purchase may buy every level whose price the row shows, the last one of the table
// included: it stops only where the row itself shows "MAX".

#include <cstdint>
#include <vector>

#include "engine/Ui.h"

namespace game {

class GameManager;

class UpgradeRow final : public engine::Behaviour<UpgradeRow> {
 public:
  enum class Kind { TeamSize, Income };

  static constexpr engine::Color kAffordableColor = engine::Color::White();
  static constexpr engine::Color kUnaffordableColor = engine::Color::Red();

  Kind kind = Kind::TeamSize;
  engine::Ref<engine::ui::Text> levelText;     ///< "LEVEL : " + the level
  engine::Ref<engine::ui::Text> costText;      ///< the price, or "MAX"
  engine::Ref<engine::ui::Slider> slider;      ///< coins against the price
  engine::Ref<engine::ui::Button> buyButton;   ///< buys with coins, or plays a rewarded ad
  engine::Ref<engine::GameObject> adBadge;     ///< shown while the price is out of reach

  /// Level label, price (or "MAX"), bar, then SetTextColor.
  void Refresh();
  /// Price colour, badge, and the button's one code-added listener: coins when affordable, else the ad.
  void SetTextColor();
  /// Coin purchase: nothing past the end of the table; "Not enough coin" when short; otherwise one
  /// level, the price taken and "coin" saved, and the start screen redrawn.
  void BuyWithCoins();
  /// Rewarded-ad purchase: on reward one level, no coins taken, and the start screen redrawn.
  void BuyWithAd();

  /// Position in the price table: team size − 1, or the income count (-1 without a game state).
  int32_t TableIndex() const;
  /// Price of the next level, or -1 where the row shows "MAX".
  int32_t Price() const;
  /// What the row last showed: the price was within the coins (or the row was at "MAX").
  bool Affordable() const { return affordable_; }

  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  const std::vector<int32_t>* Costs(const GameManager& game) const;
  /// One level more, no coins taken. False when the part that keeps the level is missing.
  bool Upgrade();
  void Redraw();
  const char* KindName() const;

  bool affordable_ = true;
};

}  // namespace game

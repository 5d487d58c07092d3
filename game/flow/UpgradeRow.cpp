#include "game/flow/UpgradeRow.h"

#include <string>

#include "engine/Log.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/RewardedAd.h"
#include "game/flow/UIManager.h"

namespace game {

namespace {
constexpr const char* kLevelPrefix = "LEVEL : ";
constexpr const char* kMaxText = "MAX";
constexpr const char* kNotEnoughCoin = "Not enough coin";
}  // namespace

void UpgradeRow::RemapRefs(const engine::RefRemap& remap) {
  remap(levelText);
  remap(costText);
  remap(slider);
  remap(buyButton);
  remap(adBadge);
}

const char* UpgradeRow::KindName() const { return kind == Kind::TeamSize ? "team size" : "income"; }

const std::vector<int32_t>* UpgradeRow::Costs(const GameManager& game) const {
  return kind == Kind::TeamSize ? &game.TeamSizeUpgradeCost : &game.incomeUpgradeCost;
}

int32_t UpgradeRow::TableIndex() const {
  if (kind == Kind::TeamSize) {
    const ChibiManager* crowd = ChibiManager::TryInstance(world());
    return crowd ? crowd->TeamSize - 1 : -1;
  }
  const GameManager* game = GameManager::TryInstance(world());
  return game ? game->IncomeUpgradeCount : -1;
}

int32_t UpgradeRow::Price() const {
  const GameManager* game = GameManager::TryInstance(world());
  const int32_t index = TableIndex();
  if (!game || index < 0) return -1;
  const std::vector<int32_t>& costs = *Costs(*game);
  return index < static_cast<int32_t>(costs.size()) ? costs[static_cast<size_t>(index)] : -1;
}

void UpgradeRow::Refresh() {
  const GameManager* game = GameManager::TryInstance(world());
  const int32_t index = TableIndex();
  if (!game || index < 0) {
    engine::Log::Warning(std::string("UpgradeRow: no game state or crowd, the ") + KindName() + " row cannot be drawn");
    return;
  }
  // The level the player sees: the team size itself, or the income count + 1; both are index + 1.
  if (engine::ui::Text* level = levelText.get()) level->text = kLevelPrefix + std::to_string(index + 1);
  const int32_t price = Price();
  engine::ui::Slider* bar = slider.get();
  engine::ui::Button* button = buyButton.get();
  if (price >= 0) {
    if (bar) {
      bar->SetMaxValue(static_cast<float>(price));
      bar->SetValue(static_cast<float>(game->Coin));
    }
    if (engine::ui::Text* cost = costText.get()) cost->text = std::to_string(price);
    if (button) button->interactable = true;
  } else {
    if (engine::ui::Text* cost = costText.get()) cost->text = kMaxText;
    if (button) button->interactable = false;
    if (bar) bar->SetValue(bar->maxValue());
    if (engine::GameObject* badge = adBadge.get()) badge->SetActive(false);
  }
  SetTextColor();
}

void UpgradeRow::SetTextColor() {
  const GameManager* game = GameManager::TryInstance(world());
  const int32_t price = Price();
  // Counted in whole coins, which is what the full bar means (the bar clamps the coins to the
  // price); a row at "MAX" counts as affordable.
  affordable_ = price < 0 || (game && game->Coin >= price);
  if (engine::ui::Text* cost = costText.get()) cost->color = affordable_ ? kAffordableColor : kUnaffordableColor;
  if (engine::GameObject* badge = adBadge.get()) badge->SetActive(!affordable_);
  engine::ui::Button* button = buyButton.get();
  if (!button) return;
  button->onClick.RemoveAllListeners();
  const engine::Ref<UpgradeRow> self(this);
  if (affordable_) {
    button->onClick.AddListener([self] {
      if (UpgradeRow* row = self.get()) row->BuyWithCoins();
    });
  } else {
    button->onClick.AddListener([self] {
      if (UpgradeRow* row = self.get()) row->BuyWithAd();
    });
  }
}

bool UpgradeRow::Upgrade() {
  if (kind == Kind::TeamSize) {
    ChibiManager* crowd = ChibiManager::Instance(world());
    if (!crowd) return false;
    crowd->UpgradeChibiTeamSize();
    return true;
  }
  GameManager* game = GameManager::Instance(world());
  if (!game) return false;
  game->UpgradeIncome();
  return true;
}

void UpgradeRow::Redraw() {
  if (UIManager* ui = UIManager::TryInstance(world())) {
    ui->MainSceneUIUpdate();
  } else {
    Refresh();
  }
}

void UpgradeRow::BuyWithCoins() {
  GameManager* game = GameManager::TryInstance(world());
  const int32_t price = Price();
  // Past the end of the table (where the row shows "MAX") there is nothing to buy.
  if (!game || price < 0) return;
  if (game->Coin < price) {
    if (UIManager* ui = UIManager::TryInstance(world())) ui->ShowNotifyMessage(kNotEnoughCoin);
    return;
  }
  if (kind == Kind::TeamSize && !ChibiManager::TryInstance(world())) {
    engine::Log::Warning("UpgradeRow: no crowd, the team size cannot be upgraded");
    return;
  }
  // Paid before the level is saved, as a runner is: a kill between the two writes costs the
  // player the coins, and never leaves a level in the save that the coins did not pay for.
  game->Coin -= price;
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
    cache->Save(KeyStore::CoinKey, game->Coin);
  } else {
    engine::Log::Error(std::string("UpgradeRow: DiskCacheManager not found, the coins of the ") + KindName() + " upgrade not saved");
  }
  Upgrade();
  Redraw();
}

void UpgradeRow::BuyWithAd() {
  const engine::Ref<UpgradeRow> self(this);
  ShowRewardedAdFor("UpgradeRow", [self] {
    UpgradeRow* row = self.get();
    if (!row || !row->Upgrade()) return;
    row->Redraw();
  });
}

}  // namespace game

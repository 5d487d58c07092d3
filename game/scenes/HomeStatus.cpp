/*
 * Shows the saved coins and stage on the home screen, with no game state needed. Start reads both
 * from the disk cache once; after that the selector's events bring new coin totals and notices,
 * while the stage label stays as first drawn.
 */
#include "game/scenes/HomeStatus.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/UIManager.h"

namespace game {

void HomeStatus::Awake() {
  ChibiSelector* chooser = selector.get();
  if (!chooser) return;
  // The selector may outlive this object, so the handlers resolve a reference and do nothing once
  // it is gone.
  const engine::Ref<HomeStatus> self(this);
  chooser->OnCoinsChanged.Subscribe([self](int32_t coins) {
    if (HomeStatus* status = self.get()) status->ShowCoins(coins);
  });
  chooser->OnNotice.Subscribe([self](const std::string& message) {
    if (HomeStatus* status = self.get()) status->ShowNotifyMessage(message);
  });
}

void HomeStatus::Start() {
  int32_t coins = 0, stage = 1;
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
    coins = cache->Load(KeyStore::CoinKey, int32_t{0});
    stage = cache->Load(KeyStore::StageKey, int32_t{1});
  } else {
    engine::Log::Warning("HomeStatus: no DiskCacheManager, showing a new player's coins and stage");
  }
  // The game state reads values it cannot have written as the nearest sound one; so does this.
  ShowCoins(coins);
  // A saved stage of 0 or below reads "Stage : 01".
  if (engine::ui::Text* t = stageText.get()) t->text = UIManager::StageLabel(std::max(stage, 1));
}

void HomeStatus::ShowCoins(int32_t coins) {
  // The floor sits here so that saved totals and the selector's totals both pass it: -5 shows as
  // 0.
  if (engine::ui::Text* t = coinText.get()) t->text = std::to_string(std::max(coins, 0));
}

void HomeStatus::ShowNotifyMessage(const std::string& message) {
  engine::ui::Text* text = notifyMessage.get();
  if (!text) {
    engine::Log::Info("HomeStatus: " + message);
    return;
  }
  UIManager::PlayNotice(*text, message);  // the same notice as in the game
}

}  // namespace game

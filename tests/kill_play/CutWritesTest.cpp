// The two moments of play whose writes only make sense together, cut after every write in turn:
// the save is frozen as a kill after the k-th write would leave it, and must then hold the whole
// of the step or none of it.
//   - a runner bought with coins: the coins paid <=> the runner unlocked <=> the price raised;
//   - a won stage: the stage advanced <=> the run's coins banked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "content/scenes/GameScene.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/KeyStore.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/ChibiSlot.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "save/MemorySaveStore.h"

namespace {

// A store whose file stops changing after `cutAfter` writes (each Save, DeleteKey or group one
// write), as if the process had been killed there; the game goes on unaware.
class CutStore final : public engine::SaveStore {
 public:
  platform::MemorySaveStore file;
  std::optional<int> cutAfter;
  int writes = 0;

  const std::string& DefaultFile() const override { return file.DefaultFile(); }
  bool FileExists(std::string_view f) override { return file.FileExists(f); }
  engine::SaveResult<std::vector<std::string>> ListKeys(std::string_view f) override { return file.ListKeys(f); }
  engine::SaveResult<engine::SaveValue> Load(std::string_view key, std::string_view f) override { return file.Load(key, f); }
  bool KeyExists(std::string_view key, std::string_view f) override { return file.KeyExists(key, f); }
  engine::SaveStatus Save(std::string_view key, const engine::SaveValue& value, std::string_view f) override {
    return Cut() ? engine::SaveStatus::Ok() : file.Save(key, value, f);
  }
  engine::SaveStatus DeleteKey(std::string_view key, std::string_view f) override {
    return Cut() ? engine::SaveStatus::Ok() : file.DeleteKey(key, f);
  }
  engine::SaveStatus SaveAll(const std::vector<engine::SaveWrite>& w, std::string_view f) override {
    return Cut() ? engine::SaveStatus::Ok() : file.SaveAll(w, f);
  }
  using engine::SaveStore::KeyExists;
  using engine::SaveStore::Save;

 private:
  bool Cut() { return cutAfter && writes++ >= *cutAfter; }
};

const char* Assets() {
  const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS");
  return assets ? assets : CROWDRUN_TEST_BUILD_ASSETS;
}

struct Saved {
  int32_t coin = 0, stage = 1, price = 0;
  bool unlocked = false;
};

// Boots the game on a save with `coins` and stage 3, runs `step` with the file cut after `cut`
// writes (none: uncut) and returns what the file holds then, and the writes the step made.
std::pair<Saved, int> Play(std::optional<int> cut, const std::function<void(engine::World&)>& step,
                           const std::string& runner) {
  CutStore store;
  store.file.Save(game::KeyStore::CoinKey, int32_t{5000});
  store.file.Save(game::KeyStore::StageKey, int32_t{3});
  engine::World world;
  world.saveStore = &store;
  world.resources.SetRoot(Assets());
  world.time.fixedStep = 1.0f / 60.0f;
  content::RegisterGameScenes(world);
  content::BootGame(world);
  world.RunFrames(2);
  store.cutAfter = cut.value_or(1 << 30);
  step(world);
  const int made = store.writes;
  store.cutAfter = 0;  // the scene's teardown writes nothing the check would see
  Saved s;
  s.coin = store.file.LoadOr(game::KeyStore::CoinKey, int32_t{0});
  s.stage = store.file.LoadOr(game::KeyStore::StageKey, int32_t{1});
  s.price = store.file.LoadOr(game::KeyStore::ChibiOpenKey, int32_t{game::ChibiSelector::kFirstPrice});
  s.unlocked = !runner.empty() && store.file.LoadOr(runner, false);
  return {s, made};
}

}  // namespace

TEST(cut_writes, ARunnerPurchaseCutAfterAnyWriteLeavesTheWholePurchaseOrNone) {
  std::string runner;
  const auto buy = [&runner](engine::World& world) {
    game::UIManager* ui = game::UIManager::Instance(world);
    ASSERT_TRUE(ui);
    ui->ActivateChibiSelector();
    for (int i = 0; i < 300 && !ui->chibiSelectPanel->activeSelf(); ++i) world.RunFrames(1);
    game::ChibiSelector* selector = game::ChibiSelector::Instance();
    ASSERT_TRUE(selector && selector->Slots().size() >= 2);
    game::ChibiSlot* slot = selector->Slots()[1].get();
    ASSERT_TRUE(slot && slot->IsLocked() && slot->Data());
    runner = slot->Data()->Name;
    slot->ChangeRunner();
    selector->OpenButton.get()->Click();
    ASSERT_FALSE(slot->IsLocked());
  };
  const auto [whole, writes] = Play(std::nullopt, buy, "");
  ASSERT_FALSE(runner.empty());
  ASSERT_GE(writes, 1);
  const int32_t price = game::ChibiSelector::kFirstPrice;
  for (int cut = 0; cut <= writes; ++cut) {
    SCOPED_TRACE("cut after write " + std::to_string(cut) + " of " + std::to_string(writes));
    const Saved s = Play(cut, buy, runner).first;
    const bool paid = s.coin == 5000 - price;
    EXPECT_TRUE(paid || s.coin == 5000) << "coins " << s.coin;
    EXPECT_EQ(s.unlocked, paid) << "the runner unlocked " << s.unlocked << " with the coins paid " << paid;
    EXPECT_EQ(s.price, paid ? price + game::ChibiSelector::kPriceStep : price) << "the next price";
  }
}

TEST(cut_writes, AWonStageCutAfterAnyWriteHoldsItsCoinsExactlyWhenItHoldsTheStage) {
  constexpr int32_t kRunCoins = 120;
  const auto win = [](engine::World& world) {
    game::GameManager* game = game::GameManager::Instance(world);
    game::UIManager* ui = game::UIManager::Instance(world);
    ASSERT_TRUE(game && ui);
    game->TempCoin = kRunCoins;
    ui->ShowCompletedPanel(true, nullptr);
    world.RunFrames(5);
    ui->IllustrationNextButtonOnClicked();  // on to the character page
    world.RunFrames(60);
  };
  const auto [whole, writes] = Play(std::nullopt, win, "");
  ASSERT_EQ(whole.stage, 4);
  ASSERT_EQ(whole.coin, 5000 + kRunCoins) << "the run's coins are banked once";
  for (int cut = 0; cut <= writes; ++cut) {
    SCOPED_TRACE("cut after write " + std::to_string(cut) + " of " + std::to_string(writes));
    const Saved s = Play(cut, win, "").first;
    EXPECT_TRUE(s.stage == 3 || s.stage == 4) << "stage " << s.stage;
    EXPECT_EQ(s.coin, s.stage == 4 ? 5000 + kRunCoins : 5000) << "the coins with stage " << s.stage;
  }
}

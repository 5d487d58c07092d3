/*
 * Closes a run by showing its results, saving its gains and leading on to a restart.
 * ShowCompletedPanel either advances the stage and waits on the card page, or goes directly to
 * IllustrationNextButtonOnClicked, which works out the new bar value, starts its animation and
 * saves it. The end of the animation calls FillComplete, which offers a continue button, or claim
 * and decline when the bar is full. A shared Progress object carries the fill and the target
 * character to that callback, and coinsBanked_ keeps the coins of a won stage from being added
 * twice.
 */
#include "game/flow/CompletedPanel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/Log.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/ChibiTable.h"
#include "game/flow/GameManager.h"
#include "game/flow/RewardedAd.h"
#include "game/flow/UIManager.h"

namespace game {

namespace {

constexpr const char* kUnlockedSuffix = " UNLOCKED!";

void Restart(engine::World& world) {
  if (GameManager* game = GameManager::Instance(world)) game->ReStart();
}

void Show(const engine::Ref<engine::ui::Button>& button) {
  if (engine::ui::Button* b = button.get()) b->gameObject().SetActive(true);
}

}  // namespace

void CompletedPanel::RemapRefs(const engine::RefRemap& remap) {
  remap(completed_Chibi);
  remap(completed_Illustration);
  remap(LevelInfo);
  remap(UnLockedText);
  remap(getCoinAmount);
  remap(newChibiImage);
  remap(completedIllustation);
  remap(chibiSilhouette);
  remap(nextLevelButton_Chibi);
  remap(chibiClaimADButton);
  remap(chibiClaimNoThanksButton);
  remap(nextLevelButton_Illustration);
  remap(particle);
}

std::string CompletedPanel::PercentText(float fill) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(fill) * 100.0);
  return text;
}

std::string CompletedPanel::LevelLabel(int32_t stage) {
  char text[32];
  // Two digits are a minimum, not a limit: stage 7 reads 07 and stage 123 stays 123.
  std::snprintf(text, sizeof text, "STAGE : %02d", static_cast<int>(stage));
  return text;
}

void CompletedPanel::Wire() {
  engine::World* w = &world();
  if (engine::ui::Button* b = nextLevelButton_Chibi.get()) b->onClick.AddListener([w] { Restart(*w); });
  if (engine::ui::Button* b = nextLevelButton_Illustration.get()) b->onClick.AddListener([w] { Restart(*w); });
}

void CompletedPanel::ShowCompletedPanel(bool isCompletelyFinish, const engine::Sprite* cardSprite) {
  GameManager* game = GameManager::Instance(world());
  // Taken before the stage advances, so a win on stage 4 is labelled 04 although Stage and the
  // save then hold 5.
  const int32_t played = game ? game->Stage : 1;
  if (engine::ui::Text* label = LevelInfo.get()) label->text = LevelLabel(played);
  if (engine::ui::Image* card = completedIllustation.get()) card->sprite = cardSprite;
  if (isCompletelyFinish) {
    if (game) {
      ++game->Stage;
      // The stage and the coins won on it reach the save as one unit, here rather than on the
      // character page: a kill in between would leave the stage won and its coins lost for good.
      DiskCacheManager* cache = DiskCacheManager::Instance();
      // Lives until the end of this block, so it spans both the stage write below and the coin
      // write inside GetCoin.
      const DiskCacheManager::SaveBatch stageWon(cache);
      if (cache) {
        cache->Save(KeyStore::StageKey, game->Stage);
      } else {
        engine::Log::Error("CompletedPanel: DiskCacheManager not found, the next stage not saved");
      }
      game->GetCoin();
      coinsBanked_ = true;
    }
    // The card page stays up until the player continues to the character page.
    if (engine::ui::Button* next = nextLevelButton_Illustration.get()) {
      // Drops the restart handler that Wire added. With both in place, one tap would open the
      // character page and restart the scene at once.
      next->onClick.RemoveAllListeners();
      const engine::Ref<CompletedPanel> self(this);
      next->onClick.AddListener([self] {
        if (CompletedPanel* panel = self.get()) panel->IllustrationNextButtonOnClicked();
      });
    }
  } else {
    IllustrationNextButtonOnClicked();
  }
  gameObject().SetActive(true);
}

void CompletedPanel::IllustrationNextButtonOnClicked() {
  // A new object for each completion, so a callback still pending from an earlier one keeps its
  // own values.
  auto progress = std::make_shared<Progress>();
  progress_ = progress;
  if (engine::GameObject* page = completed_Illustration.get()) page->SetActive(false);
  if (engine::GameObject* page = completed_Chibi.get()) page->SetActive(true);

  ChibiManager* crowd = ChibiManager::TryInstance(world());
  progress->nextChibi = crowd ? crowd->chibiData : nullptr;
  if (!progress->nextChibi) engine::Log::Warning("CompletedPanel: no stage character, the progress bar has no target");
  const engine::Sprite* picture = progress->nextChibi ? progress->nextChibi->Sprite : nullptr;
  if (engine::ui::Image* image = newChibiImage.get()) image->sprite = picture;
  if (engine::ui::Image* image = chibiSilhouette.get()) image->sprite = picture;

  DiskCacheManager* cache = DiskCacheManager::Instance();
  float previous = 0.0f;
  engine::SaveStore* store = world().saveStore;
  if (cache && store && store->KeyExists(KeyStore::FillAmountKey)) previous = cache->Load(KeyStore::FillAmountKey, 0.0f);
  GameManager* game = GameManager::Instance(world());
  const int32_t walls = game ? game->WallCount : 0;
  engine::ui::Image* fillImage = newChibiImage.get();
  if (fillImage) fillImage->fillAmount = previous;
  const float from = fillImage ? fillImage->fillAmount : previous;
  // A saved 0.5 and 20 walls give 0.5 + 20 * 0.015 = 0.8. With 40 walls the sum is 1.1, which is
  // capped at 1, and the excess is not carried over to the next character. The cap also gives
  // FillComplete an exact 1 to test for.
  progress->Fill = std::min(from + static_cast<float>(walls) * kFillPerWall, 1.0f);
  if (engine::ui::Text* text = UnLockedText.get()) text->text = PercentText(progress->Fill);

  const engine::Ref<CompletedPanel> self(this);
  auto done = [self, progress] {
    if (CompletedPanel* panel = self.get()) panel->FillComplete(progress);
  };
  if (fillImage) {
    engine::DOFillAmount(*fillImage, progress->Fill, kFillSeconds).OnComplete(std::move(done));
  } else {
    // With no image to animate, the completion runs immediately, so the player still gets the
    // buttons.
    done();
  }
  // GetCoin leaves TempCoin unchanged, so the run's amount is still there when the coins were
  // already banked with the stage.
  if (engine::ui::Text* coins = getCoinAmount.get()) coins->text = std::to_string(game ? game->TempCoin : 0);
  if (cache) {
    // Saved while the bar is still moving, so closing the game during the animation does not lose
    // the progress.
    cache->Save(KeyStore::FillAmountKey, progress->Fill);
  } else {
    engine::Log::Error("CompletedPanel: DiskCacheManager not found, the character progress not saved");
  }
  if (game) {
    // A won stage banked its coins with the stage; any other end of a run banks them here.
    if (!coinsBanked_) game->GetCoin();
    coinsBanked_ = false;
    // The counter the coins fly to shows the banked total.
    if (UIManager* ui = UIManager::TryInstance(world())) ui->CoinTextUpdate();
  }
}

void CompletedPanel::FillComplete(const std::shared_ptr<Progress>& progress) {
  // A full bar without a target character has nothing to claim, so it gets the plain continue
  // button and its fill stays saved at 1.
  if (progress->Fill < 1.0f || !progress->nextChibi) {
    Show(nextLevelButton_Chibi);
    return;
  }
  Celebrate();
  ChibiData* next = progress->nextChibi;
  std::string name = next->Name;
  // The cast to unsigned char matters because toupper is undefined for negative values. Only the
  // copy is changed, since the record's Name also serves as the save key.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (engine::ui::Text* text = UnLockedText.get()) text->text = name + kUnlockedSuffix;

  const engine::Ref<CompletedPanel> self(this);
  if (engine::ui::Button* claim = chibiClaimADButton.get()) {
    // The tap only asks for the ad; the unlock happens in the reward callback, which looks the
    // panel up again because it may be gone by then.
    claim->onClick.AddListener([self, next] {
      ShowRewardedAdFor("CompletedPanel", [self, next] {
        if (CompletedPanel* panel = self.get()) panel->UpdateStageData(*next);
      });
    });
    claim->gameObject().SetActive(true);
  }
  if (engine::ui::Button* decline = chibiClaimNoThanksButton.get()) {
    decline->onClick.AddListener([self, next] {
      CompletedPanel* panel = self.get();
      if (!panel) return;
      if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
        // Declining writes the clear key but not the Name key, so LoadData later reads a character
        // after the first as cleared yet still locked. Emptying the bar lets the next character
        // start from 0.
        cache->Save(next->Name + ChibiTable::kClearSuffix, true);
        cache->Save(KeyStore::FillAmountKey, 0.0f);
      }
      Restart(panel->world());
    });
    const engine::Ref<engine::GameObject> button(decline->gameObject());
    // The tween's end is what activates the button, so the claim button stands alone for the first
    // 1.5 seconds. The Ref covers a button destroyed in the meantime.
    engine::DOScale(decline->transform(), engine::Vector3::One(), kDeclineDelaySeconds).OnComplete([button] {
      if (engine::GameObject* b = button.get()) b->SetActive(true);
    });
  }
}

void CompletedPanel::UpdateStageData(ChibiData& chibi) {
  // The unlock is saved before the choice: a kill between the writes leaves the new runner
  // unlocked and not yet chosen, never chosen while the save still has it locked.
  chibi.isUnlocked = true;
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
    // Without this reset the next completion would start from a full bar and offer a character
    // straight away.
    cache->Save(KeyStore::FillAmountKey, 0.0f);
    cache->Save(chibi.Name, true);
    cache->Save(chibi.Name + ChibiTable::kClearSuffix, true);
  } else {
    engine::Log::Error("CompletedPanel: DiskCacheManager not found, the claimed character not saved");
  }
  if (ChibiSelector* selector = ChibiSelector::Instance()) {
    selector->ChangeUI(chibi);
  } else {
    engine::Log::Warning("CompletedPanel: no ChibiSelector, the claimed character is not selected");
  }
  if (ChibiManager* crowd = ChibiManager::TryInstance(world())) crowd->ChangeRunner(chibi.Sprite, false);
  // Has to come last: ReStart returns the crowd to its pool and kills all tweens, so the runner
  // change must already be done.
  Restart(world());
}

void CompletedPanel::Celebrate() {
  engine::GameObject* effect = particle.get();
  if (!effect) return;
  world().Instantiate(*effect, &transform());
}

}  // namespace game

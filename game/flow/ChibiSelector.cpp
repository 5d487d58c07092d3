/*
 * Lets the player pick, buy or unlock a runner character and remembers the choice. Awake restores
 * the saved index and price, so the selection is known before Start builds the slots. A tapped
 * slot reports back through two events: one leads to ChangeUI, which makes a character the
 * selected one, the other to SetSelectedSlot, which only marks the slot and offers the buy
 * buttons. Both the coin purchase and the ad end in Open, which unlocks the marked slot's
 * character and then selects it.
 */
#include "game/flow/ChibiSelector.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "game/core/DiskCacheManager.h"
#include "game/core/KeyStore.h"
#include "game/crowd/ChibiManager.h"
#include "game/flow/ChibiSlot.h"
#include "game/flow/GameManager.h"
#include "game/flow/RewardedAd.h"
#include "game/flow/UIManager.h"

namespace game {

namespace {

constexpr const char* kNotEnoughCoin = "Not enough coin";

void SetActive(const engine::Ref<engine::ui::Button>& button, bool active) {
  if (engine::ui::Button* b = button.get()) b->gameObject().SetActive(active);
}

}  // namespace

// Copies the scene links, the price and the start option, and shares the character table. The
// selection, slots, event listeners, border pulse and coin total start at their defaults; Awake
// and Start fill in the copy's own.
ChibiSelector::ChibiSelector(const ChibiSelector& o)
    : engine::Behaviour<ChibiSelector>(o),
      chibiTable(o.chibiTable),
      content(o.content),
      chibiSlotPrefab(o.chibiSlotPrefab),
      upgradeImage(o.upgradeImage),
      selectorImage(o.selectorImage),
      illustrationButtonImage(o.illustrationButtonImage),
      selectedBorder(o.selectedBorder),
      OpenButton(o.OpenButton),
      ADButton(o.ADButton),
      costTxt(o.costTxt),
      cost(o.cost),
      markSelectedAtStart(o.markSelectedAtStart) {}

// Covers the references set in the scene. selectedSlot and slots_ are left out because they are
// filled at run time.
void ChibiSelector::RemapRefs(const engine::RefRemap& remap) {
  remap(content);
  remap(chibiSlotPrefab);
  remap(upgradeImage);
  remap(selectorImage);
  remap(illustrationButtonImage);
  remap(selectedBorder);
  remap(OpenButton);
  remap(ADButton);
  remap(costTxt);
}

void ChibiSelector::Awake() {
  // The selector that woke last is the one Instance() returns.
  instance_ = engine::Ref<ChibiSelector>(this);
  DiskCacheManager* cache = DiskCacheManager::Instance();
  if (!cache) engine::Log::Error("ChibiSelector: DiskCacheManager not found, the choice and the price are not kept");
  // The saved choice, when the store has one (read through the cache).
  int32_t saved = 0;
  engine::SaveStore* store = world().saveStore;
  // With no saved key the choice stays 0, the first character in the table.
  if (store && store->KeyExists(KeyStore::SelectedChibiKey))
    saved = cache ? cache->Load(KeyStore::SelectedChibiKey, int32_t{0}) : store->LoadOr(KeyStore::SelectedChibiKey, int32_t{0});
  cost = cache ? cache->Load(KeyStore::ChibiOpenKey, kFirstPrice) : kFirstPrice;
  if (engine::ui::Text* text = costTxt.get()) text->text = std::to_string(cost);
  if (!chibiTable || chibiTable->ChibiDatas().empty()) {
    engine::Log::Error("ChibiSelector: the character table is missing or empty, nothing to select");
    index = 0;
    return;
  }
  // With 5 characters last is 4, so a saved 9 becomes 4 and a saved -1 becomes 0.
  const int32_t last = static_cast<int32_t>(chibiTable->ChibiDatas().size()) - 1;
  // A choice outside the table (it shrank, or the file was edited) is the nearest valid one.
  index = std::clamp(saved, int32_t{0}, last);
  selectedChibi = &chibiTable->ChibiDatas()[static_cast<size_t>(index)];
  // This also writes the clamped index back to the save. OnSelectionChanged is raised here, during
  // Awake, so a listener that subscribes later has to read selectedChibi for the starting choice.
  ChangeUI(*selectedChibi);
}

void ChibiSelector::OnDestroy() {
  borderPulse.Kill();
  // Cleared only by its current holder: a selector that woke later may already have taken the
  // place, and must not lose it when this one goes.
  if (instance_.get() == this) instance_ = nullptr;
}

void ChibiSelector::Start() {
  if (!chibiTable) return;
  // The locks come from the saved flags. The crowd reloads them before the first frame too, but
  // which of the two starts first is the scene's order, so the selector does not rely on it.
  chibiTable->LoadData();
  engine::GameObject* prefab = chibiSlotPrefab.get();
  engine::Transform* parent = content.get();
  if (!prefab || !parent) {
    engine::Log::Error("ChibiSelector: chibiSlotPrefab or content is not set, the selector has no slots");
  } else {
    const engine::Ref<ChibiSelector> self(this);
    // Taken by reference, not by value: each slot is given the table's own entry, and ChangeUI
    // finds the index by comparing addresses. A copy would never match.
    for (ChibiData& character : chibiTable->ChibiDatas()) {
      engine::GameObject& made = world().Instantiate(*prefab, parent);
      ChibiSlot* slot = made.GetComponent<ChibiSlot>();
      if (!slot) {
        engine::Log::Error("ChibiSelector: chibiSlotPrefab has no ChibiSlot");
        world().Destroy(&made);
        // Every slot comes from the same template, so the remaining characters would fail the same
        // way.
        break;
      }
      slot->SetLock(!character.isUnlocked);
      slot->SetChibiSlot(character);
      slot->OnChibiChanged.Subscribe([self](ChibiData& data) {
        if (ChibiSelector* selector = self.get()) selector->ChangeUI(data);
      });
      slot->OnChibiSelected.Subscribe([self](ChibiSlot& tapped) {
        if (ChibiSelector* selector = self.get()) selector->SetSelectedSlot(tapped);
      });
      // Added in table order, which is what lets index pick the matching slot below.
      slots_.emplace_back(slot);
    }
    // The slots stand in their places before the panel first shows, not a frame later.
    if (auto* layout = parent->gameObject().GetComponent<engine::ui::LayoutGroup>()) layout->Apply();
    if (markSelectedAtStart && index >= 0 && static_cast<size_t>(index) < slots_.size())
      if (ChibiSlot* worn = slots_[static_cast<size_t>(index)].get()) SetSelectedSlot(*worn);
  }
  const engine::Ref<ChibiSelector> self(this);
  if (engine::ui::Button* open = OpenButton.get())
    open->onClick.AddListener([self] {
      if (ChibiSelector* selector = self.get()) selector->OpenChibiButtonOnCliked();
    });
  if (engine::ui::Button* ad = ADButton.get())
    ad->onClick.AddListener([self] {
      if (ChibiSelector* selector = self.get()) selector->ADButtonOnClicked();
    });
}

void ChibiSelector::ChangeUI(ChibiData& chibiData) {
  if (engine::ui::Image* image = upgradeImage.get()) image->sprite = chibiData.Sprite;
  if (engine::ui::Image* image = selectorImage.get()) image->sprite = chibiData.Sprite;
  if (engine::ui::Image* image = illustrationButtonImage.get()) image->sprite = chibiData.Illustration;
  selectedChibi = &chibiData;
  if (UIManager* ui = UIManager::TryInstance(world())) ui->SetBonusChibiImage(chibiData.Sprite);
  // Stays -1 for a character that is not an entry of the table, and that value is saved too; the
  // next Awake clamps it to 0.
  index = -1;
  if (chibiTable) {
    const auto& characters = chibiTable->ChibiDatas();
    for (size_t i = 0; i < characters.size(); ++i)
      if (&characters[i] == &chibiData) index = static_cast<int32_t>(i);
  }
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) cache->Save(KeyStore::SelectedChibiKey, index);
  // Raised last, so listeners find selectedChibi, index and the save already up to date.
  OnSelectionChanged.Raise(chibiData);
}

void ChibiSelector::SetSelectedSlot(ChibiSlot& slot) {
  selectedSlot = engine::Ref<ChibiSlot>(slot);
  if (engine::ui::Image* border = selectedBorder.get()) {
    border->transform().SetParent(&slot.transform(), false);
    border->transform().SetLocalPosition(engine::Vector3::Zero());
    border->gameObject().SetActive(true);
  }
  SetActive(OpenButton, slot.IsLocked());
  SetActive(ADButton, slot.IsLocked());
  // The pulse from the previous slot ends before a new one starts; otherwise two loops would write
  // the same scale. Its kill callback sets the scale back to 1, so the new pulse grows from 1 and
  // not from wherever the old one stood.
  if (engine::ui::Image* border = selectedBorder.get())
    world().Service<engine::TweenManager>().KillTweensOf(border->transform());
  SetBorderAnimation();
}

void ChibiSelector::SetBorderAnimation() {
  engine::ui::Image* border = selectedBorder.get();
  if (!border) return;
  // The callback may run when the border is already gone, for example from OnDestroy, so it holds
  // a Ref and checks it.
  const engine::Ref<engine::Transform> target(border->transform());
  borderPulse = engine::DOScale(border->transform(), kBorderPulseScale, kBorderPulseSeconds)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .OnKill([target] {
                      if (engine::Transform* t = target.get()) t->SetLocalScale(engine::Vector3::One());
                    });
}

void ChibiSelector::OpenChibiButtonOnCliked() {
  // A pointer, so that the subtraction below changes the live total itself, whether that is the
  // game state's or savedCoins_.
  int32_t* const coins = SpendableCoins();
  ChibiSlot* slot = selectedSlot.get();
  if (!coins || !slot || !slot->IsLocked()) return;
  // Exactly the price is enough: 1000 coins at a price of 1000 leave 0, while 999 only bring the
  // notice.
  if (*coins < cost) {
    Notify(kNotEnoughCoin);
    return;
  }
  *coins -= cost;
  // The price, the runner it buys and the next price reach the save as one unit: a kill can
  // leave neither the coins paid with no runner nor a runner that cost nothing.
  const DiskCacheManager::SaveBatch purchase(DiskCacheManager::Instance());
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
    cache->Save(KeyStore::CoinKey, *coins);
  } else {
    engine::Log::Error("ChibiSelector: DiskCacheManager not found, the coins of the purchase not saved");
  }
  if (UIManager* ui = UIManager::TryInstance(world())) ui->MainSceneUIUpdate();
  OnCoinsChanged.Raise(*coins);
  // The batch object lives until this function returns, so the unlock and the choice saved inside
  // Open, and the next price after it, belong to the same unit as the coins.
  Open();
  // Successive purchases cost 1000, 1200, 1400 and so on. The ad path calls Open directly and
  // never gets here, so it leaves the price alone.
  cost += kPriceStep;
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) cache->Save(KeyStore::ChibiOpenKey, cost);
  if (engine::ui::Text* text = costTxt.get()) text->text = std::to_string(cost);
}

void ChibiSelector::ADButtonOnClicked() {
  const engine::Ref<ChibiSelector> self(this);
  ShowRewardedAdFor("ChibiSelector", [self] {
    if (ChibiSelector* selector = self.get()) selector->Open();
  });
}

void ChibiSelector::Open() {
  ChibiSlot* slot = selectedSlot.get();
  ChibiData* character = slot ? slot->Data() : nullptr;
  if (!character) {
    engine::Log::Warning("ChibiSelector: no slot tapped, nothing to unlock");
    return;
  }
  // Sets the flag in the shared table entry, so its other readers see the unlock without a reload;
  // the save below makes it last.
  character->isUnlocked = true;
  if (DiskCacheManager* cache = DiskCacheManager::Instance()) {
    cache->Save(character->Name, true);
  } else {
    engine::Log::Error("ChibiSelector: DiskCacheManager not found, the unlock of " + character->Name + " not saved");
  }
  slot->SetLock(false);
  SetActive(OpenButton, false);
  SetActive(ADButton, false);
  // The selection changes before the crowd is redressed, so CurrentChibiSprite already gives the
  // new picture while ChangeRunner works.
  ChangeUI(*character);
  if (ChibiManager* crowd = ChibiManager::TryInstance(world())) crowd->ChangeRunner(character->Sprite, true);
}

int32_t* ChibiSelector::SpendableCoins() {
  // The game state's total wins when there is one. Otherwise the saved total is read afresh on
  // every call, so coins saved since the last purchase count.
  if (GameManager* game = GameManager::TryInstance(world())) return &game->Coin;
  DiskCacheManager* cache = DiskCacheManager::Instance();
  if (!cache) {
    engine::Log::Error("ChibiSelector: no game state and no DiskCacheManager, there are no coins to spend");
    return nullptr;
  }
  // The game state reads a negative total as none; so does the purchase.
  savedCoins_ = std::max(cache->Load(KeyStore::CoinKey, int32_t{0}), int32_t{0});
  return &savedCoins_;
}

// Goes out both ways: through the HUD where one exists, and through the event for screens without
// it.
void ChibiSelector::Notify(const std::string& message) {
  if (UIManager* ui = UIManager::TryInstance(world())) ui->ShowNotifyMessage(message);
  OnNotice.Raise(message);
}

}  // namespace game

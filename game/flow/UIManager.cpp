/*
 * Turns the game's screen requests into changes on widgets, rows and panel components, reached
 * through references that are looked up at each use and may be empty. Awake hooks up the buttons,
 * Start draws the first state and sets the prompt pulsing, and later calls come from clicks or
 * other game code. Coins and stage are read from GameManager at each draw, so no copy here can go
 * stale. Completion, premium and bonus calls go on to the component on their panel, while the died
 * panel, selector and viewer are handled here.
 */
#include "game/flow/UIManager.h"

#include <string>

#include "engine/Log.h"
#include "game/crowd/CameraController.h"
#include "game/flow/BonusChibiOffer.h"
#include "game/flow/ChibiSelector.h"
#include "game/flow/CompletedPanel.h"
#include "game/flow/GameManager.h"
#include "game/flow/PremiumOffer.h"
#include "game/flow/UpgradeRow.h"

namespace game {

namespace {

// Depth first in child order, the object itself included; inactive objects and their children are skipped.
engine::ui::Button* FirstActiveButton(engine::GameObject& o) {
  if (!o.activeInHierarchy()) return nullptr;
  if (auto* button = o.GetComponent<engine::ui::Button>()) return button;
  for (engine::Transform* child : o.transform().children())
    if (engine::ui::Button* found = FirstActiveButton(child->gameObject())) return found;
  return nullptr;
}

// An empty reference is passed over, so callers need no check of their own.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace

// A new Ref field needs its line here too; tapPulse is a tween handle and is not remapped.
void UIManager::RemapRefs(const engine::RefRemap& remap) {
  remap(tapToStartText);
  remap(stageText);
  remap(notifyMessage);
  remap(diedPanel);
  remap(mainMenu);
  remap(coin);
  remap(illustrationPanel);
  remap(illustration);
  remap(illustrationClose);
  remap(chibiSelectPanel);
  remap(ChibiSelectorButton);
  remap(ChibiSelectorClose);
  remap(MoreButton);
  remap(chibiSelector);
  remap(completedPanel);
  remap(premiumPanel);
  remap(bonusChibiPanel);
  remap(teamSizeRow);
  remap(incomeRow);
}

// Null when the panel is unset and also when it lacks the component; callers that must tell the
// two apart fetch the panel themselves.
CompletedPanel* UIManager::Completed() const {
  engine::GameObject* panel = completedPanel.get();
  return panel ? panel->GetComponent<CompletedPanel>() : nullptr;
}

PremiumOffer* UIManager::Premium() const {
  engine::GameObject* panel = premiumPanel.get();
  return panel ? panel->GetComponent<PremiumOffer>() : nullptr;
}

BonusChibiOffer* UIManager::Bonus() const {
  engine::GameObject* panel = bonusChibiPanel.get();
  return panel ? panel->GetComponent<BonusChibiOffer>() : nullptr;
}

std::string UIManager::StageLabel(int32_t stage) {
  std::string digits = std::to_string(stage);
  // Stage 7 gives "7", gets one zero in front and reads "Stage : 07"; 12 and 123 already have two
  // digits or more and stay as they are.
  if (stage >= 0 && digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  std::string label = "Stage : ";
  label += digits;
  return label;
}

void UIManager::Awake() {
  // The listeners hold a reference instead of `this` and resolve it at click time, so a click that
  // comes after the manager is gone does nothing.
  const engine::Ref<UIManager> self(this);
  if (engine::ui::Button* b = ChibiSelectorButton.get())
    b->onClick.AddListener([self] {
      if (UIManager* ui = self.get()) ui->ActivateChibiSelector();
    });
  if (engine::ui::Button* b = ChibiSelectorClose.get())
    b->onClick.AddListener([self] {
      if (UIManager* ui = self.get()) ui->InActivateChibiSelector();
    });
  if (engine::ui::Button* b = MoreButton.get())
    b->onClick.AddListener([self] {
      if (UIManager* ui = self.get()) ui->ShowIllustration(nullptr);
    });
  if (engine::ui::Button* b = illustrationClose.get())
    b->onClick.AddListener([self] {
      if (UIManager* ui = self.get()) SetActive(ui->illustrationPanel, false);
    });
  // The panels' own buttons, wired now although the panels are hidden: a panel's components wake
  // only when it first shows, and by then the game may already have replaced these listeners.
  if (CompletedPanel* panel = Completed()) panel->Wire();
  if (BonusChibiOffer* offer = Bonus()) offer->Wire();
}

void UIManager::Start() {
  MainSceneUIUpdate();
  GameManager* game = GameManager::TryInstance(world());
  if (engine::ui::Text* text = stageText.get()) text->text = StageLabel(game ? game->Stage : 1);
  if (engine::ui::Text* prompt = tapToStartText.get()) {
    const engine::Ref<engine::Transform> target(prompt->transform());
    // Loops without end, half a second a round. A kill can land mid-punch with the text enlarged,
    // so OnKill puts the scale back to one, if the text still exists by then.
    tapPulse = engine::DOPunchScale(prompt->transform(), kTapPunch, kTapPunchSeconds, kTapPunchVibrato, 1.0f)
                   .SetLoops(-1, engine::LoopType::Restart)
                   .OnKill([target] {
                     if (engine::Transform* t = target.get()) t->SetLocalScale(engine::Vector3::One());
                   });
  }
  ShowBonusPanel();
  SetPremiumPanelImage();
}

void UIManager::CoinTextUpdate() {
  engine::ui::Text* text = coin.get();
  if (!text) return;
  GameManager* game = GameManager::TryInstance(world());
  text->text = std::to_string(game ? game->Coin : 0);
}

// Both rows are redrawn because they share the coins: with 100 coins and both prices at 80, buying
// one leaves 20, and the other must turn red and switch to its ad. Refresh ends in the row's
// SetTextColor, so the buy listeners are renewed here as well.
void UIManager::MainSceneUIUpdate() {
  CoinTextUpdate();
  if (UpgradeRow* row = teamSizeRow.get()) row->Refresh();
  if (UpgradeRow* row = incomeRow.get()) row->Refresh();
}

// Leaves the level, price text and bar as last drawn; use MainSceneUIUpdate when those may have
// changed.
void UIManager::SetTextColor() {
  if (UpgradeRow* row = teamSizeRow.get()) row->SetTextColor();
  if (UpgradeRow* row = incomeRow.get()) row->SetTextColor();
}

void UIManager::teamSizeUpgradeOnClicked() {
  if (UpgradeRow* row = teamSizeRow.get()) row->BuyWithCoins();
}

void UIManager::incomeUpgradeOnClicked() {
  if (UpgradeRow* row = incomeRow.get()) row->BuyWithCoins();
}

void UIManager::teamSizeUpgradeADOnClicked() {
  if (UpgradeRow* row = teamSizeRow.get()) row->BuyWithAd();
}

void UIManager::incomeUpgradeADOnClicked() {
  if (UpgradeRow* row = incomeRow.get()) row->BuyWithAd();
}

void UIManager::ShowNotifyMessage(const std::string& message) {
  engine::ui::Text* text = notifyMessage.get();
  if (!text) {
    engine::Log::Info("UIManager: " + message);
    return;
  }
  PlayNotice(*text, message);
}

void UIManager::PlayNotice(engine::ui::Text& text, const std::string& message) {
  text.text = message;
  engine::Transform& t = text.transform();
  // A new notice takes over from one still on screen instead of fighting its tweens.
  text.gameObject().world().Service<engine::TweenManager>().KillTweensOf(t);
  const engine::Ref<engine::Transform> target(t);
  // The shrink is created only once the growth completes, and its delay is the hold: 0.5 s in, 1 s
  // still, 0.5 s out, 2 s in all. Without the kill above, an earlier notice's waiting shrink would
  // take the new message away too soon.
  engine::DOScale(t, engine::Vector3::One(), kNoticeInSeconds).OnComplete([target] {
    if (engine::Transform* shown = target.get())
      engine::DOScale(*shown, engine::Vector3::Zero(), kNoticeOutSeconds).SetDelay(kNoticeHoldSeconds);
  });
}

void UIManager::ActivateDiedPanel() {
  engine::GameObject* panel = diedPanel.get();
  if (!panel) {
    engine::Log::Warning("UIManager: diedPanel is not set, the run cannot be retried from a panel");
    return;
  }
  // Must come before the button search, which skips inactive objects and would find nothing in a
  // hidden panel.
  panel->SetActive(true);
  engine::ui::Button* retry = FirstActiveButton(*panel);
  if (!retry) {
    engine::Log::Warning("UIManager: diedPanel has no active button to retry with");
    return;
  }
  engine::World* w = &world();
  // Looks the game up when clicked, through the world, so the restart does not depend on this
  // manager.
  retry->onClick.AddListener([w] {
    if (GameManager* game = GameManager::Instance(*w)) game->ReStart();
  });
}

void UIManager::ActivateChibiSelector() {
  SetActive(mainMenu, false);
  CameraController* camera = CameraController::TryInstance(world());
  if (!camera) {
    engine::Log::Warning("UIManager: no CameraController, the selector opens without the zoom");
    // With no camera there is no zoom end to wait for, so the panel opens at once.
    SetActive(chibiSelectPanel, true);
    return;
  }
  const engine::Ref<engine::GameObject> panel = chibiSelectPanel;
  camera->ZoomIn([panel] { SetActive(panel, true); });
}

void UIManager::InActivateChibiSelector() {
  // Closing does not wait for the camera: no callback is passed, and menu and panel switch in the
  // same call.
  if (CameraController* camera = CameraController::TryInstance(world())) camera->ZoomOut(nullptr);
  SetActive(mainMenu, true);
  SetActive(chibiSelectPanel, false);
}

void UIManager::ShowIllustration(const engine::Sprite* sprite) {
  if (!sprite) {
    // The scene's own selector comes first, then the global one. If neither exists the sprite
    // stays null, and the viewer still opens, with no picture set.
    const ChibiSelector* selector = chibiSelector.get();
    if (!selector) selector = ChibiSelector::Instance();
    sprite = selector ? selector->GetIllustration() : nullptr;
  }
  // Set before the panel is shown, so the viewer does not open on the previous picture.
  if (engine::ui::Image* image = illustration.get()) image->sprite = sprite;
  if (!illustrationPanel) {
    engine::Log::Warning("UIManager: illustrationPanel is not set, the picture cannot be shown");
    return;
  }
  SetActive(illustrationPanel, true);
}

void UIManager::ShowBonusPanel() {
  GameManager* game = GameManager::TryInstance(world());
  // No offer is made without a game state, since the stage decides it; the stage goes on
  // unfiltered, and no every-third-stage test is made here.
  if (BonusChibiOffer* offer = Bonus(); offer && game) offer->ShowBonusPanel(game->Stage);
}

void UIManager::SetBonusChibiImage(const engine::Sprite* sprite) {
  if (BonusChibiOffer* offer = Bonus()) offer->SetBonusChibiImage(sprite);
}

void UIManager::BonusChibiADButtonOnClicked() {
  if (BonusChibiOffer* offer = Bonus()) offer->BonusChibiADButtonOnClicked();
}

void UIManager::ShowCompletedPanel(bool isCompletelyFinish, const engine::Sprite* cardSprite) {
  engine::GameObject* panel = completedPanel.get();
  if (!panel) {
    engine::Log::Warning(std::string("UIManager: completedPanel is not set, ShowCompletedPanel(") +
                         (isCompletelyFinish ? "true" : "false") + ") opens nothing");
    return;
  }
  // A panel without the component is still opened, but then the finish flag and the card sprite go
  // unused.
  if (CompletedPanel* completed = panel->GetComponent<CompletedPanel>()) {
    completed->ShowCompletedPanel(isCompletelyFinish, cardSprite);
  } else {
    engine::Log::Warning("UIManager: completedPanel carries no CompletedPanel, it opens without its pages");
    panel->SetActive(true);
  }
}

void UIManager::IllustrationNextButtonOnClicked() {
  if (CompletedPanel* completed = Completed()) completed->IllustrationNextButtonOnClicked();
}

void UIManager::UpdateStageData(ChibiData& chibi) {
  if (CompletedPanel* completed = Completed()) completed->UpdateStageData(chibi);
}

// Start calls this ahead of any offer, so the picture is prepared while the panel may still be
// hidden.
void UIManager::SetPremiumPanelImage() {
  if (PremiumOffer* offer = Premium()) offer->SetPremiumPanelImage();
}

void UIManager::ShowPremiumPanel() {
  engine::GameObject* panel = premiumPanel.get();
  if (!panel) {
    engine::Log::Warning("UIManager: premiumPanel is not set, ShowPremiumPanel opens nothing");
    return;
  }
  // The component does its own opening; the bare panel is activated directly only when it has
  // none.
  if (PremiumOffer* offer = panel->GetComponent<PremiumOffer>()) {
    offer->ShowPremiumPanel();
  } else {
    panel->SetActive(true);
  }
}

void UIManager::PremiumADButtonOnClicked() {
  if (PremiumOffer* offer = Premium()) offer->PremiumADButtonOnClicked();
}

}  // namespace game

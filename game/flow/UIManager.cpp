#include "game/flow/UIManager.h"

#include <string>

#include "engine/Log.h"
#include "game/flow/GameManager.h"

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

}  // namespace

void UIManager::RemapRefs(const engine::RefRemap& remap) {
  remap(tapToStartText);
  remap(stageText);
  remap(diedPanel);
  remap(mainMenu);
  remap(coin);
  remap(completedPanel);
  remap(premiumPanel);
}

std::string UIManager::StageLabel(int32_t stage) {
  std::string digits = std::to_string(stage);
  if (stage >= 0 && digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  std::string label = "Stage : ";
  label += digits;
  return label;
}

void UIManager::Start() {
  CoinTextUpdate();
  GameManager* game = GameManager::TryInstance(world());
  if (engine::ui::Text* text = stageText.get()) text->text = StageLabel(game ? game->Stage : 1);
  if (engine::ui::Text* prompt = tapToStartText.get()) {
    const engine::Ref<engine::Transform> target(prompt->transform());
    tapPulse = engine::DOPunchScale(prompt->transform(), kTapPunch, kTapPunchSeconds, kTapPunchVibrato, 1.0f)
                   .SetLoops(-1, engine::LoopType::Restart)
                   .OnKill([target] {
                     if (engine::Transform* t = target.get()) t->SetLocalScale(engine::Vector3::One());
                   });
  }
}

void UIManager::CoinTextUpdate() {
  engine::ui::Text* text = coin.get();
  if (!text) return;
  GameManager* game = GameManager::TryInstance(world());
  text->text = std::to_string(game ? game->Coin : 0);
}

void UIManager::ActivateDiedPanel() {
  engine::GameObject* panel = diedPanel.get();
  if (!panel) {
    engine::Log::Warning("UIManager: diedPanel is not set, the run cannot be retried from a panel");
    return;
  }
  panel->SetActive(true);
  engine::ui::Button* retry = FirstActiveButton(*panel);
  if (!retry) {
    engine::Log::Warning("UIManager: diedPanel has no active button to retry with");
    return;
  }
  engine::World* w = &world();
  retry->onClick.AddListener([w] {
    if (GameManager* game = GameManager::Instance(*w)) game->ReStart();
  });
}

void UIManager::ShowCompletedPanel(bool isCompletelyFinish, const engine::Sprite* cardSprite) {
  // The completion panel's pages (card, character progress, rewards) come with the progression
  // screens; a scene without one gets a line in the log and no panel.
  engine::GameObject* panel = completedPanel.get();
  if (!panel) {
    engine::Log::Warning(std::string("UIManager: completedPanel is not set, ShowCompletedPanel(") +
                         (isCompletelyFinish ? "true" : "false") + ") opens nothing");
    return;
  }
  (void)cardSprite;
  panel->SetActive(true);
}

void UIManager::ShowPremiumPanel() {
  engine::GameObject* panel = premiumPanel.get();
  if (!panel) {
    engine::Log::Warning("UIManager: premiumPanel is not set, ShowPremiumPanel opens nothing");
    return;
  }
  panel->SetActive(true);
}

}  // namespace game

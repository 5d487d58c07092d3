/*
 * Finds the review prompt's "no" button by following the game manager to its panel, and gives null
 * once a link is absent or inactive in the hierarchy.
 */
#include "ReviewPrompt.h"

#include "game/flow/GameManager.h"
#include "game/flow/ReviewPanel.h"

namespace sim {

engine::ui::Button* ReviewPromptNoButton(engine::World& world) {
  game::GameManager* state = game::GameManager::TryInstance(world);
  engine::GameObject* panel = state ? state->reviewPanel.get() : nullptr;
  if (!panel || !panel->activeInHierarchy()) return nullptr;
  auto* prompt = panel->GetComponent<game::ReviewPanel>();
  engine::ui::Button* no = prompt ? prompt->noBtn.get() : nullptr;
  return no && no->gameObject().activeInHierarchy() ? no : nullptr;
}

}  // namespace sim

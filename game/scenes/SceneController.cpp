/*
 * Runs a tabbed menu from button presses. Awake makes sure UI input exists and gives each
 * unpressed button a handler that carries its tab's index; a press then reaches OnButtonClicked,
 * which closes all tabs and opens the chosen one. Empty references are skipped by Show, so a tab
 * may lack a look or a panel.
 */
#include "game/scenes/SceneController.h"

#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::ui::Button>& button, bool visible) {
  if (engine::ui::Button* b = button.get()) b->gameObject().SetActive(visible);
}

void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
  if (engine::GameObject* o = object.get()) o->SetActive(visible);
}

}  // namespace

// One active and enabled module is enough. A disabled one does not count, so a new one is then
// created beside it.
void SceneController::EnsureEventSystem() {
  std::vector<engine::ui::StandaloneInputModule*> modules;
  world().FindObjectsOfType(modules);
  for (const engine::ui::StandaloneInputModule* m : modules)
    if (m->isActiveAndEnabled()) return;
  engine::Log::Error("There is no EventSystem Create One");
  world().CreateGameObject("EventSystem").AddComponent<engine::ui::StandaloneInputModule>();
}

void SceneController::Awake() {
  EnsureEventSystem();
  const engine::Ref<SceneController> self(this);
  for (size_t i = 0; i < Pairs.size(); ++i) {
    engine::ui::Button* button = Pairs[i].inactiveButton.get();
    if (!button) {
      engine::Log::Warning("SceneController: tab " + std::to_string(i) + " has no unpressed button; it cannot be opened");
      continue;
    }
    // The handler keeps the index, not a pointer to the element, because a change to Pairs could
    // move its elements; the bounds check covers a list that has become shorter.
    const engine::ui::ListenerId id = button->onClick.AddListener([self, i] {
      SceneController* controller = self.get();
      if (controller && i < controller->Pairs.size()) controller->OnButtonClicked(controller->Pairs[i]);
    });
    // The button is stored with its listener id, so OnDestroy removes the right listeners even if
    // Pairs has changed since.
    handlers_.push_back({engine::Ref<engine::ui::Button>(button), id});
    engine::Log::Info("Button Func Added");
  }
}

void SceneController::OnDestroy() {
  for (const Handler& h : handlers_)
    if (engine::ui::Button* b = h.button.get()) b->onClick.RemoveListener(h.id);
  handlers_.clear();
}

void SceneController::OnButtonClicked(const ScenePair& clickedPair) {
  engine::Log::Info("Button Clicked");
  // A copy: `clickedPair` is usually an element of Pairs, and the panels' own OnEnable/OnDisable
  // run inside this call and could change that list.
  const ScenePair opened = clickedPair;
  // Closing comes first: done after the opening, it would hide the chosen panel again.
  InActivateAll();
  Show(opened.activeButton, true);
  Show(opened.inactiveButton, false);
  Show(opened.Panel, true);
}

void SceneController::InActivateAll() {
  for (const ScenePair& pair : Pairs) {
    Show(pair.activeButton, false);
    Show(pair.inactiveButton, true);
    Show(pair.Panel, false);
  }
}

void SceneController::RemapRefs(const engine::RefRemap& remap) {
  for (ScenePair& pair : Pairs) pair.RemapRefs(remap);
}

}  // namespace game

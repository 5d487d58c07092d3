#pragma once
// The home screen's tabbed menu. Each tab has a pressed and an unpressed look and a panel;
// pressing a tab's unpressed look closes every tab and opens that one, so exactly one tab is open
// after any press. Which tab is open at first is the scene's choice: nothing changes until the
// first press.
//
// The menu needs UI input, so at creation a scene without an event system gets one.

#include <vector>

#include "engine/Ui.h"
#include "game/scenes/ScenePair.h"

namespace game {

class SceneController final : public engine::Behaviour<SceneController> {
 public:
  /// The tabs, in the scene's order.
  std::vector<ScenePair> Pairs;

  SceneController() = default;
  // A copy adds its own press handlers when it wakes.
  SceneController(const SceneController& o) : engine::Behaviour<SceneController>(o), Pairs(o.Pairs) {}

  /// Opens `clickedPair`'s tab and closes all others.
  void OnButtonClicked(const ScenePair& clickedPair);
  /// Closes every tab: unpressed looks shown, pressed looks and panels hidden.
  void InActivateAll();

  void Awake() override;
  void OnDestroy() override;
  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override;

 private:
  void EnsureEventSystem();
  struct Handler {
    engine::Ref<engine::ui::Button> button;
    engine::ui::ListenerId id = 0;
  };
  std::vector<Handler> handlers_;  // what Awake added, removed again when the menu goes
};

}  // namespace game

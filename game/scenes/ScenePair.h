#pragma once
// One tab of the home screen's menu: its two looks and its panel.

#include "engine/GameObject.h"
#include "engine/Ui.h"

namespace game {

struct ScenePair {
  /// The tab's pressed look, shown while its panel is open. It has no press handler.
  engine::Ref<engine::ui::Button> activeButton;
  /// The tab's unpressed look; pressing it opens the tab.
  engine::Ref<engine::ui::Button> inactiveButton;
  /// The tab's content.
  engine::Ref<engine::GameObject> Panel;

  /// Points the references at a copy's objects (the owning component's RemapRefs calls it).
  void RemapRefs(const engine::RefRemap& remap) {
    remap(activeButton);
    remap(inactiveButton);
    remap(Panel);
  }
};

}  // namespace game

#pragma once
// Raises onShown every time its object is shown (enabled and active in the hierarchy): lets a
// scene start an effect when a page of a panel opens, e.g. the reward icons of the completion
// panel.

#include "engine/Ui.h"

namespace game {

class ShownEvent final : public engine::Behaviour<ShownEvent> {
 public:
  engine::ui::UiEvent onShown;

  void OnEnable() override { onShown.Invoke(); }
  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override { onShown.RemapRefs(remap); }
};

}  // namespace game

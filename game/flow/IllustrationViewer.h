#pragma once
// The full-screen picture viewer of a scene without the game's HUD (the home screen): a card grade
// tapped in the collection, or the selected runner's illustration from the selector, shown large
// until its close button is pressed. In the game scene the HUD's own viewer does this job.

#include "engine/Resources.h"
#include "engine/Ui.h"
#include "game/core/Singleton.h"

namespace game {

class IllustrationViewer final : public Singleton<IllustrationViewer> {
 public:
  engine::Ref<engine::GameObject> illustrationPanel;  ///< the viewer, hidden while nothing is shown
  engine::Ref<engine::ui::Image> illustration;        ///< its picture
  engine::Ref<engine::ui::Button> illustrationClose;  ///< hides it

  /// Wires the close button.
  void Awake() override;
  /// The viewer with `sprite`; nothing to show (no picture) opens nothing.
  void Show(const engine::Sprite* sprite);
  void Hide();

  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override {
    remap(illustrationPanel);
    remap(illustration);
    remap(illustrationClose);
  }
};

}  // namespace game

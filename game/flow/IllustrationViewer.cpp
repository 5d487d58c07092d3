/*
 * Shows one picture at a time in a panel. Show puts the sprite in place before activating the
 * panel, and the close button's listener, wired in Awake, leads to Hide.
 */
#include "game/flow/IllustrationViewer.h"

#include "engine/Log.h"

namespace game {

void IllustrationViewer::Awake() {
  // The listener holds a Ref, so a click that comes after the viewer is gone does nothing.
  const engine::Ref<IllustrationViewer> self(this);
  if (engine::ui::Button* close = illustrationClose.get()) {
    close->onClick.AddListener([self] {
      if (IllustrationViewer* viewer = self.get()) viewer->Hide();
    });
  } else {
    engine::Log::Warning("IllustrationViewer: no close button, a picture once shown stays");
  }
}

void IllustrationViewer::Show(const engine::Sprite* sprite) {
  if (!sprite) return;
  engine::GameObject* panel = illustrationPanel.get();
  if (!panel) {
    engine::Log::Warning("IllustrationViewer: illustrationPanel is not set, the picture cannot be shown");
    return;
  }
  if (engine::ui::Image* image = illustration.get()) image->sprite = sprite;
  panel->SetActive(true);
}

void IllustrationViewer::Hide() {
  if (engine::GameObject* panel = illustrationPanel.get()) panel->SetActive(false);
}

}  // namespace game

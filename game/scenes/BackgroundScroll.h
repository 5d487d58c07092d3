#pragma once
// Scrolls the home screen's repeating background pattern: every frame the raw image's texture
// rectangle moves by the scroll speed times the frame's (scaled) time step, its size unchanged.
// The texture repeats, so the pattern scrolls without end.

#include "engine/Ui.h"

namespace game {

class BackgroundScroll final : public engine::Behaviour<BackgroundScroll> {
 public:
  engine::Ref<engine::ui::RawImage> pattern;  ///< the repeating background image
  float offsetX = 0;  ///< horizontal scroll speed (texture widths per second)
  float offsetY = 0;  ///< vertical scroll speed (texture heights per second)

  void Update() override;
  void RemapRefs(const engine::RefRemap& remap) override { remap(pattern); }

 private:
  bool warnedMissing_ = false;
};

}  // namespace game

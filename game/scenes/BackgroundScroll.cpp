#include "game/scenes/BackgroundScroll.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"

namespace game {

namespace {

// Whole texture widths make no visible difference on a repeating texture, so the position is kept
// within one: a menu left open for hours would otherwise scroll in ever coarser float steps.
float Wrap(float v) {
  const float w = v - std::floor(v);
  return std::isfinite(w) ? w : 0.0f;
}

}  // namespace

void BackgroundScroll::Update() {
  engine::ui::RawImage* image = pattern.get();
  if (!image) {
    if (!warnedMissing_) engine::Log::Warning("BackgroundScroll: pattern is not set on " + gameObject().name);
    warnedMissing_ = true;
    return;
  }
  const float dt = world().time.deltaTime;
  engine::Rect& uv = image->uvRect;
  uv.x += offsetX * dt;
  uv.y += offsetY * dt;
  if (image->wrap == engine::ui::TextureWrap::Repeat) {
    uv.x = Wrap(uv.x);
    uv.y = Wrap(uv.y);
  }
}

}  // namespace game

/*
 * Pins a rectangle of the design size to its parent's top middle and shrinks both axes by one
 * factor, so its proportions hold.
 */
#include "game/scenes/ScaleToFit.h"

#include <algorithm>

#include "engine/Log.h"

namespace game {

float ScaleToFit::ScaleFor(engine::Vector2 design, engine::Vector2 room) {
  // An empty size keeps scale 1, which also avoids dividing by zero.
  if (design.x <= 0 || design.y <= 0 || room.x <= 0 || room.y <= 0) return 1.0f;
  // The tighter axis decides: 1000 × 1100 in 900 × 880 gives min(1, 0.9, 0.8) = 0.8.
  return std::min({1.0f, room.x / design.x, room.y / design.y});
}

void ScaleToFit::Fit() {
  auto* own = GetComponent<engine::ui::RectTransform>();
  engine::Transform* up = transform().parent();
  auto* parent = up ? up->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!own || !parent) {
    engine::Log::Warning("ScaleToFit: " + gameObject().name + " needs a rectangle under a rectangle");
    return;
  }
  const engine::Rect room = parent->rect();
  own->anchorMin = own->anchorMax = own->pivot = {0.5f, 1.0f};
  own->sizeDelta = designSize;
  own->SetAnchoredPosition({0, 0});
  const float s = ScaleFor(designSize, {room.width, room.height});
  transform().SetLocalScale({s, s, 1});
}

}  // namespace game

#include "game/util/attentionToTarget.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Log.h"

namespace game {

namespace {

using engine::Vector2;
using engine::Vector3;

// Blocker i is offset by D[i] in x and D[i - 1] in y (D[3] for the first), in units of its own size
// and of the target's: that is what turns four equal rectangles into a pinwheel around the hole.
constexpr std::array<Vector2, 4> kOffsets = {{{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}}};

}  // namespace

void attentionToTarget::Awake() {
  RaycastBlockers.clear();
  for (engine::Transform* child : transform().children()) {
    if (auto* rect = child->gameObject().GetComponent<engine::ui::RectTransform>()) {
      RaycastBlockers.emplace_back(rect);
    } else {
      engine::Log::Warning("attentionToTarget: blocker " + child->gameObject().name + " has no RectTransform");
    }
  }
  if (RaycastBlockers.size() != kOffsets.size())
    engine::Log::Warning("attentionToTarget: " + gameObject().name + " has " + std::to_string(RaycastBlockers.size()) +
                         " blockers; the focus needs exactly 4 (extra ones stay over the target)");
}

void attentionToTarget::setRaycastBlockerToTarget(engine::ui::RectTransform& targetRect) {
  auto* overlay = GetComponent<engine::ui::RectTransform>();
  engine::ui::Canvas* canvas = overlay ? overlay->canvas() : nullptr;
  if (!overlay || !canvas) {
    engine::Log::Error("attentionToTarget: " + gameObject().name + " needs a RectTransform under a canvas");
    return;
  }

  // The target's centre in world space, then on screen, then in the space the overlay is placed in
  // (the canvas's own, for an overlay directly under its canvas).
  const engine::Rect target = targetRect.rect();
  const Vector2 centre = target.center();
  const Vector3 world = targetRect.transform().TransformPoint({centre.x, centre.y, 0});
  const Vector2 screen = canvas->WorldToScreenPoint(world);
  const engine::Transform& space = transform().parent() ? *transform().parent() : canvas->transform();
  const Vector3 local = space.InverseTransformPoint({screen.x, screen.y, space.position().z});

  // Centred point anchors and pivot make the overlay's rectangle exactly the hole, whatever it was
  // authored as (a full-screen stretch would otherwise add the screen to the target's size). The
  // target's drawn size is used, so a stretched target gets a hole its own size too.
  overlay->anchorMin = overlay->anchorMax = overlay->pivot = {0.5f, 0.5f};
  overlay->sizeDelta = {target.width, target.height};
  overlay->rect();  // settle the new anchors first, so the position set next is the one that stays
  transform().SetLocalScale(targetRect.transform().localScale());
  transform().SetLocalPosition({local.x, local.y, 0});

  for (const auto& blocker : RaycastBlockers)
    if (engine::ui::RectTransform* b = blocker.get()) b->SetAnchoredPosition({0, 0});

  const engine::Rect hole = overlay->rect();
  const size_t placed = std::min(RaycastBlockers.size(), kOffsets.size());
  for (size_t i = 0; i < placed; ++i) {
    engine::ui::RectTransform* b = RaycastBlockers[i].get();
    if (!b) continue;
    const size_t j = i == 0 ? kOffsets.size() - 1 : i - 1;
    const engine::Rect own = b->rect();
    const float x = kOffsets[i].x * own.width + kOffsets[i].y * hole.width;
    const float y = kOffsets[j].x * own.height + kOffsets[j].y * hole.height;
    b->SetAnchoredPosition({x, y});
  }
}

}  // namespace game

#pragma once
// A tutorial focus overlay: four blocker rectangles arranged as a pinwheel around one UI element,
// so that only that element can be clicked while everything else on screen swallows the pointer.
//
// The component sits on the overlay's rectangle, under the canvas, drawn above what it covers; the
// overlay itself has no raycast graphic. Its direct children are the blockers (in child order),
// each with a raycast Image, centre anchors and pivot, and a size at least twice the screen's, so
// that the pinwheel reaches every edge wherever the target is. Point it at a target with
// setRaycastBlockerToTarget: the overlay takes the target's size and place, and the blockers close
// in on its four sides, each one flush with one edge of the target and running past a corner.

#include <vector>

#include "engine/Ui.h"

namespace game {

class attentionToTarget final : public engine::Behaviour<attentionToTarget> {
 public:
  /// The blockers that move, in child order (filled at creation from the direct children).
  std::vector<engine::Ref<engine::ui::RectTransform>> RaycastBlockers;

  /// Moves the overlay so that only `targetRect` stays clickable.
  void setRaycastBlockerToTarget(engine::ui::RectTransform& targetRect);

  void Awake() override;
  bool WantsFrameCalls() const override { return false; }
  void RemapRefs(const engine::RefRemap& remap) override { remap(RaycastBlockers); }
};

}  // namespace game

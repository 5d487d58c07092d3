#pragma once
// Fits a panel to the screen's safe area, the part a phone's notch, rounded corners and home bar
// leave free: the panel's anchors become the safe area's corners as fractions of the screen, so
// whatever it holds stays clear of the cut-outs. Offsets are left alone; a panel that should fill
// the safe area exactly is authored with zero offsets. Fits once, when it is created.

#include "engine/Math.h"
#include "engine/Ui.h"

namespace game {

class SafeArea final : public engine::Behaviour<SafeArea> {
 public:
  void Awake() override;
  bool WantsFrameCalls() const override { return false; }

  /// The safe area's lower-left and upper-right corners as fractions of `screen` (both in pixels).
  /// A screen with no size gives the whole rectangle, (0, 0) and (1, 1).
  static void AnchorsFor(engine::Rect safeArea, engine::Vector2 screen, engine::Vector2& minAnchor,
                         engine::Vector2& maxAnchor);

 private:
  engine::Ref<engine::ui::RectTransform> _rectTransform;
  engine::Rect _safeArea;
  engine::Vector2 _minAnchor;
  engine::Vector2 _maxAnchor{1, 1};
};

}  // namespace game

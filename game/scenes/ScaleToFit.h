#pragma once
// Keeps a UI rectangle laid out for one size whole inside its parent: it keeps its design size,
// hangs from the parent's top middle, and is scaled down evenly (never up) when the parent is
// smaller, as on a phone whose notch and home bar leave less height than the reference screen.
// The screen's safe area is fitted at creation, so the fit is made once, before the first frame.

#include "engine/Ui.h"

namespace game {

class ScaleToFit final : public engine::Behaviour<ScaleToFit> {
 public:
  /// The size the content is laid out for (canvas units).
  engine::Vector2 designSize{1000, 1100};

  void Start() override { Fit(); }
  /// Sizes, places and scales the rectangle for its parent's current size.
  void Fit();
  /// The scale that fits `design` into `room`: 1 when it fits, else the smaller of the two ratios.
  static float ScaleFor(engine::Vector2 design, engine::Vector2 room);
};

}  // namespace game

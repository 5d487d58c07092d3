/*
 * Reads the safe area and screen size once in Awake, turns them into fractional anchors through
 * AnchorsFor and writes these to the panel's RectTransform.
 */
#include "game/util/SafeArea.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace game {

namespace {

// Infinity would pass the comparison alone, and dividing by it would collapse finite anchors to
// zero.
bool Usable(float size) { return std::isfinite(size) && size > 0; }

}  // namespace

void SafeArea::AnchorsFor(engine::Rect safeArea, engine::Vector2 screen, engine::Vector2& minAnchor,
                          engine::Vector2& maxAnchor) {
  minAnchor = {safeArea.x, safeArea.y};
  maxAnchor = {safeArea.x + safeArea.width, safeArea.y + safeArea.height};
  if (!Usable(screen.x) || !Usable(screen.y)) {
    // Dividing by nothing would leave NaN anchors and a panel that vanishes for good.
    minAnchor = {0, 0};
    maxAnchor = {1, 1};
    return;
  }
  minAnchor.x /= screen.x;
  maxAnchor.x /= screen.x;
  // For a 1000x2000 screen with a safe area at y 100 and height 1800, the y anchors become 0.05
  // and 0.95.
  minAnchor.y /= screen.y;
  maxAnchor.y /= screen.y;
}

void SafeArea::Awake() {
  auto* rect = GetComponent<engine::ui::RectTransform>();
  if (!rect) {
    engine::Log::Error("SafeArea: " + gameObject().name + " has no RectTransform to fit");
    return;
  }
  _rectTransform = engine::Ref<engine::ui::RectTransform>(rect);
  const engine::Input& input = world().input;
  _safeArea = input.safeArea;
  if (!Usable(input.screenSize.x) || !Usable(input.screenSize.y))
    engine::Log::Warning("SafeArea: screen size " + std::to_string(input.screenSize.x) + "x" +
                         std::to_string(input.screenSize.y) + " is unusable; " + gameObject().name +
                         " keeps the whole screen");
  // Still runs after the warning, since AnchorsFor then gives (0, 0) and (1, 1).
  AnchorsFor(_safeArea, input.screenSize, _minAnchor, _maxAnchor);
  rect->anchorMin = _minAnchor;
  rect->anchorMax = _maxAnchor;
}

}  // namespace game

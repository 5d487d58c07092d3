#pragma once
// The sunflower spiral every group on the road is laid out on (the crowd, enemy groups, coin
// clusters): it packs any count into a near-round blob with no gaps and no recomputation of earlier
// members when one is added, so a growing crowd only places its new units.

#include <cmath>

#include "engine/Math.h"

namespace engine {

/// Offset of member `index` from the group's centre: radius √index × `distanceFactor` (road units)
/// at angle index × `angleStep` (radians), on the ground plane (x = r·cos, z = r·sin, y = 0).
inline Vector3 SpiralOffset(int index, float distanceFactor, float angleStep) {
  const float r = std::sqrt(static_cast<float>(index)) * distanceFactor;
  const float a = angleStep * static_cast<float>(index);
  return {r * std::cos(a), 0.0f, r * std::sin(a)};
}

/// Radius (road units) of a spiral of `count` members: where its outermost member sits.
inline float SpiralRadius(int count, float distanceFactor) {
  return count > 1 ? std::sqrt(static_cast<float>(count - 1)) * distanceFactor : 0.0f;
}

}  // namespace engine

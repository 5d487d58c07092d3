#pragma once
// The common base of the formation generators: each produces the local offsets of a group of units
// around a centre, in a fixed order, with optional noise. x runs across the road, z along it, y up;
// every point has y = 0 before noise and spread.
//
// Generators keep no state between calls: each evaluation starts afresh from the settings.

#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace game {

class FormationBase : public engine::Component {
 public:
  float _noise = 0;    ///< scale of the noise lookup (0: every point gets the same offset)
  float Spread = 1.0f; ///< spread factor; what it scales differs per generator

  /// Replaces the contents of `out` with the formation's points, in order.
  virtual void EvaluatePoints(std::vector<engine::Vector3>& out) const = 0;
  /// The points as a new list.
  std::vector<engine::Vector3> EvaluatePoints() const {
    std::vector<engine::Vector3> points;
    EvaluatePoints(points);
    return points;
  }

  /// Noise at `pos`: n = Perlin noise at (pos.x × _noise, pos.z × _noise), returned as (n, 0, n).
  engine::Vector3 GetNoise(engine::Vector3 pos) const;

  bool WantsFrameCalls() const override { return false; }
};

}  // namespace game

#pragma once
// Units on complete hexagonal rings around a centre: the centre, then ring after ring of 6, 12,
// 18, ... points, each ring starting one step past its lower-left corner and going round
// anticlockwise seen from above (+x, then up-right, up-left, -x, down-left, down-right) to end on
// that corner. Only complete rings are laid out, so only 1, 7, 19, 37, 61, ... units give exactly
// the count asked for; 20 units give the 19 of three full rings.
//
// Spread scales only the noise here: the rings keep their spacing.

#include <cstdint>
#include <vector>

#include "game/crowd/formations/FormationBase.h"

namespace game {

class HexagonFormation final : public engine::Behaviour<HexagonFormation, FormationBase> {
 public:
  int32_t _unitCount = 20;       ///< units asked for
  float _hexagonSpacing = 1.0f;  ///< distance between neighbouring points

  /// Units in a full hexagon of `layers` layers: 1, 7, 19, 37, ... (0 for no layer).
  static int64_t FullHexagonSize(int32_t layers);
  /// The smallest layer count L ≥ 1 whose full hexagon holds `unitCount` units.
  static int32_t CalculateHexagonLayer(int32_t unitCount);
  /// The complete layers 1 to `layer` that _unitCount fills, in order.
  std::vector<engine::Vector3> GenerateHexagonFormation(int32_t layer) const;
  void GenerateHexagonFormation(int32_t layer, std::vector<engine::Vector3>& out) const;
  /// Appends the points of ring `layer` (1 is the centre), at most `remainingUnits` of them per side.
  void GenerateLayerPositions(int32_t layer, int32_t remainingUnits, std::vector<engine::Vector3>& out) const;
  /// The complete layers for `unitsInLayer` units, then `unitCount − unitsInLayer` more points in a
  /// row along +x from the last one, a spacing apart.
  std::vector<engine::Vector3> QueueExtraUnits(int32_t unitCount, int32_t unitsInLayer) const;

  using FormationBase::EvaluatePoints;
  void EvaluatePoints(std::vector<engine::Vector3>& out) const override;
};

}  // namespace game

#pragma once
// Units on a grid, centred on the formation's middle: ⌈√n⌉ rows along z and as many columns along
// x as the count needs. Cells are used row by row, so the last row may be partly filled from
// x = 0; points come out column by column. A hollow grid keeps only its outer ring, and every odd
// row can be shifted along x for a staggered look.
//
// Spread scales the whole grid, noise included.

#include <cstdint>
#include <vector>

#include "game/crowd/formations/FormationBase.h"

namespace game {

class ChibiBoxFormation final : public engine::Behaviour<ChibiBoxFormation, FormationBase> {
 public:
  int32_t _unitCount = 1;  ///< units asked for
  bool _hollow = false;    ///< leave the grid's interior empty
  float _nthOffset = 0;    ///< x shift of every odd row

  int32_t UnitCount() const { return _unitCount; }
  void SetUnitCount(int32_t value) { _unitCount = value; }

  /// Rows and columns of the grid for `unitCount` units (both 0 for none).
  struct GridSize {
    int32_t rows = 0;
    int32_t columns = 0;
  };
  static GridSize GridFor(int32_t unitCount);

  using FormationBase::EvaluatePoints;
  void EvaluatePoints(std::vector<engine::Vector3>& out) const override;
};

}  // namespace game

/*
 * Sizes a near-square grid, then emits each used cell's point: shifted, centred, offset by noise
 * and scaled. A hollow grid can give fewer points than _unitCount.
 */
#include "game/crowd/formations/ChibiBoxFormation.h"

#include "engine/Random.h"

namespace game {

ChibiBoxFormation::GridSize ChibiBoxFormation::GridFor(int32_t unitCount) {
  if (unitCount <= 0) return {};
  // ⌈√n⌉ in integers: a float square root can land a hair off on perfect squares.
  int64_t rows = 1;
  while (rows * rows < unitCount) ++rows;
  // Rounds up: 5 units give 3 rows and (5 + 2) / 3 = 2 columns.
  const int64_t columns = (unitCount + rows - 1) / rows;
  return {static_cast<int32_t>(rows), static_cast<int32_t>(columns)};
}

void ChibiBoxFormation::EvaluatePoints(std::vector<engine::Vector3>& out) const {
  out.clear();
  const int64_t n = _unitCount;
  const GridSize grid = GridFor(_unitCount);
  const engine::Vector3 middle{static_cast<float>(grid.columns) * 0.5f, 0, static_cast<float>(grid.rows) * 0.5f};
  for (int64_t x = 0; x < grid.columns; ++x) {
    // Stops a column at its first unused cell: with those 5 units, x = 1 ends before z = 2, as 1 +
    // 2 * 2 is not below 5.
    for (int64_t z = 0; z < grid.rows && x + z * grid.columns < n; ++z) {
      if (_hollow && x > 0 && x < grid.columns - 1 && z > 0 && z < grid.rows - 1) continue;
      const float shift = z % 2 == 1 ? _nthOffset : 0.0f;
      const engine::Vector3 p = engine::Vector3{static_cast<float>(x) + shift, 0, static_cast<float>(z)} - middle;
      const float m = engine::Random::PerlinNoise(p.x * _noise, p.z * _noise);
      out.push_back(engine::Vector3{p.x + m, 0, p.z + m} * Spread);
    }
  }
}

}  // namespace game

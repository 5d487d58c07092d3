#include "game/crowd/formations/HexagonFormation.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

using engine::Vector3;

constexpr float kSin60 = 0.8660254f;
// The six step directions of a ring, in walking order.
constexpr std::array<Vector3, 6> kSteps = {{
    {1, 0, 0}, {0.5f, 0, kSin60}, {-0.5f, 0, kSin60}, {-1, 0, 0}, {-0.5f, 0, -kSin60}, {0.5f, 0, -kSin60}}};

}  // namespace

int64_t HexagonFormation::FullHexagonSize(int32_t layers) {
  if (layers <= 0) return 0;
  const int64_t l = layers;
  return 3 * l * (l - 1) + 1;
}

int32_t HexagonFormation::CalculateHexagonLayer(int32_t unitCount) {
  int32_t layers = 1;
  // 64-bit sizes: the largest int count needs about 26755 layers, far from any overflow.
  while (FullHexagonSize(layers) < unitCount) ++layers;
  return layers;
}

void HexagonFormation::GenerateLayerPositions(int32_t layer, int32_t remainingUnits, std::vector<Vector3>& out) const {
  if (layer <= 1) {
    out.push_back({0, 0, 0});
    return;
  }
  const int32_t r = layer - 1;
  const float s = _hexagonSpacing;
  const auto rs = static_cast<float>(r) * s;
  Vector3 p{-0.5f * rs, 0, -kSin60 * rs};  // the ring's corner in the down-left direction
  for (const Vector3& step : kSteps) {
    const int32_t count = std::min(remainingUnits, r);
    for (int32_t i = 0; i < count; ++i) {
      p += step * s;
      out.push_back(p);
      --remainingUnits;
    }
  }
}

void HexagonFormation::GenerateHexagonFormation(int32_t layer, std::vector<Vector3>& out) const {
  out.clear();
  for (int32_t k = 1; k <= layer; ++k) {
    if (_unitCount < FullHexagonSize(k)) break;
    const int64_t remaining = _unitCount - FullHexagonSize(k - 1);
    GenerateLayerPositions(k, static_cast<int32_t>(remaining), out);
  }
}

std::vector<Vector3> HexagonFormation::GenerateHexagonFormation(int32_t layer) const {
  std::vector<Vector3> points;
  GenerateHexagonFormation(layer, points);
  return points;
}

std::vector<Vector3> HexagonFormation::QueueExtraUnits(int32_t unitCount, int32_t unitsInLayer) const {
  std::vector<Vector3> points = GenerateHexagonFormation(CalculateHexagonLayer(unitsInLayer));
  // With no complete layer there is no last point to continue from: the row starts at the centre.
  Vector3 p = points.empty() ? Vector3::Zero() : points.back();
  const int64_t extra = static_cast<int64_t>(unitCount) - unitsInLayer;
  for (int64_t i = 0; i < extra; ++i) {
    p.x += _hexagonSpacing;
    points.push_back(p);
  }
  return points;
}

void HexagonFormation::EvaluatePoints(std::vector<Vector3>& out) const {
  GenerateHexagonFormation(CalculateHexagonLayer(_unitCount), out);
  for (Vector3& p : out) p += GetNoise(p) * Spread;
}

}  // namespace game

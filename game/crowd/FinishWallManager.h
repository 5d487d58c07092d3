#pragma once
// The row of finish walls beyond the finish line: numbered from #20 down, fanned out 2.5 apart along
// the road from where the scene put them, and coloured once around the colour circle. The crowd's
// units break against them one by one (Chibi).

#include <vector>

#include "engine/Render.h"
#include "engine/World.h"

namespace game {

class FinishWallManager final : public engine::Behaviour<FinishWallManager> {
 public:
  /// Distance between consecutive walls along the road (road units).
  static constexpr float kWallSpacing = 2.5f;
  /// The first wall's number; wall i reads "#" + (20 − i).
  static constexpr int kFirstNumber = 20;

  std::vector<engine::Ref<engine::Transform>> walls;       ///< in child order
  std::vector<engine::Ref<engine::MeshRenderer>> renderers; ///< each wall's renderer (none when it has none)
  std::vector<engine::Ref<engine::TextMesh>> texts;         ///< each wall's first text in its hierarchy
  engine::MaterialPropertyBlock propertyBlock;              ///< reused for every wall's colour

  FinishWallManager() = default;
  // A copy collects its own walls when it wakes.
  FinishWallManager(const FinishWallManager& o) : Behaviour(o) {}

  /// Collects the walls (every direct child), then SetWalls.
  void Awake() override;
  /// Wall i: moved by 2.5 × i along z, labelled "#" + (20 − i), coloured with hue i ÷ n.
  void SetWalls();
  bool WantsFrameCalls() const override { return false; }
};

}  // namespace game

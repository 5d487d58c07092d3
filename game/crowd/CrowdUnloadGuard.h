#pragma once
// Gives the crowd's borrowed units back to the unit pool when the crowd's object is destroyed with
// its scene (a reload, a scene switch, the end of the program).
//
// The engine destroys a tree children first, last child first, so by the time the crowd manager's
// own OnDestroy runs, the units under its unit parent are already gone. The crowd manager therefore
// keeps this guard as the last child of its object: the guard is destroyed before any other part
// of the crowd, and its OnDestroy hands every unit back while they still exist.

#include "engine/World.h"

namespace game {

class ChibiManager;

class CrowdUnloadGuard final : public engine::Behaviour<CrowdUnloadGuard> {
 public:
  /// The crowd whose units go back to the pool.
  engine::Ref<ChibiManager> crowd;

  void OnDestroy() override;
  void RemapRefs(const engine::RefRemap& remap) override { remap(crowd); }
  bool WantsFrameCalls() const override { return false; }
};

}  // namespace game

#pragma once
// The twelve hazard templates the stage builder places, one per hazard id, and what they share.
// The pool instantiates them; nothing here runs until an instance wakes.
//
// Names follow the pool's rule that no hazard template's name may occur inside another pooled
// object's name ("HzCactus" is not inside "HzSideCactus_Pooled_3", nor inside "Coin_Pooled_7").
//
// Every hazard has an Obstacle on its root and a trigger box on its root tagged "Obstacle"; the
// jump pads add a ramp child with a trigger tagged "JumpPad". All sit on the track layer, which
// ignores itself (see Layers.h). Heights start at the road (y = 0).

#include <array>

#include "content/templates/Layers.h"
#include "engine/World.h"

namespace content {

/// Template root names, in the stage builder's id order (Cactus to SideSpine).
inline constexpr std::array<const char*, 12> kHazardTemplateNames = {
    "HzCactus",  "HzSpine",   "HzKnifeL",  "HzKnifeR",  "HzHammerL",    "HzHammerR",
    "HzSawLine", "HzSawRing", "HzPadHalf", "HzPadFull", "HzSideCactus", "HzSideSpine"};

/// The hazard templates of one world.
struct HazardTemplates {
  engine::GameObject* cactus = nullptr;              ///< Cactus: static, nudged sideways on first use
  engine::GameObject* spine = nullptr;               ///< Spine: a plate of steel spikes, likewise
  engine::GameObject* knifeLeft = nullptr;           ///< Knife, left half of the road
  engine::GameObject* knifeRight = nullptr;          ///< Knife, right half
  engine::GameObject* hammerLeft = nullptr;          ///< Hammer, left half
  engine::GameObject* hammerRight = nullptr;         ///< Hammer, right half
  engine::GameObject* sawBladeHorizontal = nullptr;  ///< HorizontalSawBlade sweeping the road
  engine::GameObject* sawBladeAround = nullptr;      ///< AroundSawBlade circling the road
  engine::GameObject* cactusWithJumpPad = nullptr;   ///< a cactus row behind a narrow ramp that moves
  engine::GameObject* cactusWithJumpPadFull = nullptr;  ///< a cactus row behind a road-wide ramp
  engine::GameObject* sideCactus = nullptr;          ///< a cluster of cacti along one side (6.8 long)
  engine::GameObject* sideSpine = nullptr;           ///< a strip of spikes along one side (6.8 long)

  /// All twelve in the stage builder's id order (Cactus to SideSpine).
  std::array<engine::GameObject*, 12> InOrder() const {
    return {cactus,           spine,          knifeLeft,         knifeRight,
            hammerLeft,       hammerRight,    sawBladeHorizontal, sawBladeAround,
            cactusWithJumpPad, cactusWithJumpPadFull, sideCactus, sideSpine};
  }
};

/// Builds every hazard template of `world` (call once per world).
HazardTemplates CreateHazardTemplates(engine::World& world);

}  // namespace content

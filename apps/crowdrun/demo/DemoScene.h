#pragma once
// The demo scene the game opens until the real scenes exist: a road with a gate pair, hazards,
// coins, an enemy group, a crowd of billboard runners that follows the pointer, a particle burst,
// a sky and a HUD. Built in code from engine parts only.

#include <cstdint>

#include "engine/Math.h"
#include "engine/World.h"

namespace demo {

struct DemoOptions {
  int units = 300;        ///< runners in the crowd
  int roadObjects = 0;    ///< objects placed on the road; 0: the demo's own short course
  bool hud = true;        ///< the UI canvas with its texts
};

/// The demo's colours, shared with the screenshot test.
namespace palette {
inline constexpr engine::Color kSkyTop = engine::Color::Hex(0x3d9bff);
inline constexpr engine::Color kSkyHorizon = engine::Color::Hex(0xd9f1ff);
inline constexpr engine::Color kSkyGround = engine::Color::Hex(0x9ad7c0);
/// The road surface picture's base colour (art/road/road_surface).
inline constexpr engine::Color kRoad = engine::Color::Hex(0x9ea3bd);
inline constexpr engine::Color kGround = engine::Color::Hex(0x7fd6a3);
}  // namespace palette

/// Registers the scene "Demo" with these options.
void RegisterDemoScene(engine::World& world, const DemoOptions& options);

/// Counts of what the scene built (for the benchmark's report).
struct DemoCounts {
  int units = 0;
  int roadObjects = 0;
};
DemoCounts LastBuildCounts();

}  // namespace demo

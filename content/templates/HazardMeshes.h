#pragma once
// Procedural meshes that make hazards read as hazards: steel spikes, cactus spines, saw teeth,
// caution-striped plates and jump ramps. Every mesh stands on y = 0 unless noted; colours are
// baked into the vertices, so they are drawn with a white material.

#include <memory>

#include "engine/Math.h"
#include "engine/Render.h"

namespace content::hazard_meshes {

/// Appends one four-sided spike: a pyramid whose square base (half-size `baseHalf`) is centred on
/// `base` across `direction`, with its tip `length` along `direction`. Colours blend base to tip.
void AddSpike(engine::Mesh& mesh, engine::Vector3 base, engine::Vector3 direction, float baseHalf, float length,
              engine::Color baseColor, engine::Color tipColor);

/// A grid of upright spikes (`columns` across x, `rows` along z) filling width × depth, standing on `baseY`.
std::shared_ptr<engine::Mesh> SpikeField(float width, float depth, int columns, int rows, float spikeHeight,
                                         float baseY, engine::Color steel, engine::Color tip);

/// Short spines sticking out of an upright cylinder of `radius` between heights `y0` and `y1`.
std::shared_ptr<engine::Mesh> CactusSpines(float radius, float y0, float y1, int around, int up,
                                           engine::Color color);

/// Downward teeth along x (a blade's cutting edge) at height `y`, `count` teeth over `length`.
std::shared_ptr<engine::Mesh> Teeth(float length, float y, int count, float toothHeight, engine::Color steel,
                                    engine::Color tip);

/// A flat plate on the road, width × depth, in alternating caution stripes across its longer side.
std::shared_ptr<engine::Mesh> StripedPlate(float width, float depth, float stripe, float y, engine::Color a,
                                           engine::Color b);

/// A ramp rising towards +z: the front edge on the road at z = -depth/2, the back edge `height`
/// up at z = +depth/2. The slope is uv-mapped 0..1 with v growing down the road, so an arrow
/// picture points the way the crowd runs; the other faces take `sideColor`.
std::shared_ptr<engine::Mesh> Ramp(float width, float depth, float height, engine::Color sideColor);

}  // namespace content::hazard_meshes

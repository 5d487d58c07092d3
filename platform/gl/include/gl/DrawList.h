#pragma once
// One frame's draw data, built on the CPU from the world's render data (FrameBuilder) and then
// submitted to GL (GlRenderer). Everything is flat arrays reused from frame to frame, grouped
// into batches that each become one draw call.

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/Resources.h"

namespace gl {

/// A mesh instance: the model matrix's top three rows (affine) and the colour.
struct MeshInstance {
  float row0[4], row1[4], row2[4];
  float color[4];
};

/// Instances [first, first + count) of one mesh with one material.
struct MeshBatch {
  const engine::Mesh* mesh = nullptr;
  const engine::Material* material = nullptr;
  uint32_t first = 0, count = 0;
};

/// A billboard quad: corner (x, y) in [0,1]² lands at origin + right·x + up·y.
struct SpriteInstance {
  float origin[3];
  float right[3];
  float up[3];
  float uv[4];  ///< u and v at corner (0,0), then at corner (1,1); v = 0 is the top of the picture
  float color[4];
};

/// Instances of one picture (nullptr: plain white) drawn in one call.
struct SpriteBatch {
  const engine::Sprite* texture = nullptr;
  uint32_t first = 0, count = 0;
  bool additive = false;
  float depth = 0;  ///< distance of the farthest instance, to order the batches
};

/// A textured vertex of text or UI: signed-distance text when params[0] is 1, a picture when 0.
struct QuadVertex {
  float pos[3];
  float uv[2];
  float color[4];
  float outline[4];
  float params[2];  ///< (1 for font glyphs, outline reach in distance units)
};

/// Vertices [first, first + count) sharing one texture (nullptr with `font` set: the font atlas).
struct QuadBatch {
  const engine::Sprite* texture = nullptr;
  bool font = false;
  uint32_t first = 0, count = 0;
};

struct DrawList {
  // Camera and environment
  bool hasCamera = false;
  engine::Matrix4x4 view, projection, viewProjection;
  engine::Vector3 cameraPosition, cameraForward, cameraRight, cameraUp;
  engine::Color clearColor = engine::Color::Black();
  const engine::Material* sky = nullptr;
  engine::Vector3 sunDirection{0, -1, 0};
  engine::Color sunColor, ambientSky, ambientGround, fogColor;
  float fogStart = 0, fogEnd = 0;  ///< fogEnd ≤ fogStart: no fog
  engine::Vector2 viewport;       ///< pixels

  std::vector<MeshInstance> meshInstances;
  std::vector<MeshBatch> opaqueMeshes;
  std::vector<MeshBatch> transparentMeshes;  ///< far to near

  std::vector<SpriteInstance> spriteInstances;
  std::vector<SpriteBatch> spriteBatches;    ///< far to near, instances far to near inside
  std::vector<SpriteBatch> particleBatches;

  std::vector<QuadVertex> worldText;         ///< font-atlas triangles in world space
  std::vector<QuadVertex> overlay;           ///< screen-space triangles in pixels, bottom-left origin
  std::vector<QuadBatch> overlayBatches;

  void Clear();
  /// Draw calls the frame will take (sky and clears included).
  int drawCalls() const;
  /// Mesh, sprite and particle instances.
  size_t instanceCount() const { return meshInstances.size() + spriteInstances.size(); }
};

}  // namespace gl

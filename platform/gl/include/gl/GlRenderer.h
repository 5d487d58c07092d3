#pragma once
// The OpenGL ES 3.0 renderer: draws a world's render data in few instanced calls.
//
// Frame: FrameBuilder fills a DrawList on the CPU; Submit uploads the instance arrays once and
// issues the passes in this order:
//   1. clear   2. opaque meshes (by mesh and material)   3. sky (behind everything, depth = far)
//   4. sprites (by picture, far to near)   5. transparent meshes (by mesh and material, far to
//      near, depth written)   6. particles
//   7. world text   8. screen overlay: UI canvas, then immediate-mode labels.
// Colours are premultiplied from textures to framebuffer, so the written alpha is right
// (glBlendFuncSeparate) and screenshots composite cleanly.

#include <memory>
#include <string>

#include "engine/World.h"
#include "gl/DrawList.h"
#include "gl/Font.h"
#include "gl/FrameBuilder.h"
#include "gl/Image.h"

namespace gl {

struct RenderStats {
  int drawCalls = 0;          ///< GL draw calls of the last frame
  size_t instances = 0;       ///< mesh, sprite and particle instances of the last frame
  size_t textVertices = 0;    ///< world text and overlay vertices
  double buildMs = 0;         ///< CPU time of FrameBuilder::Build
  double submitMs = 0;        ///< CPU time of uploading and issuing the draw calls
  double cpuMs() const { return buildMs + submitMs; }
};

/// The UI font: the first .ttf under <assets>/fonts/, else the system's DejaVu Sans Bold
/// (logged); empty when neither exists.
std::string FindUiFont(const std::string& assetsRoot);

class GlRenderer final : public engine::Renderer {
 public:
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Compiles the shaders and bakes the font. Needs a current GL ES 3.0 context. False (with a
  /// log line) when the context cannot run the renderer; Render then does nothing.
  bool Init(const std::string& assetsRoot);
  bool ready() const;
  /// Drawable size in pixels.
  void SetViewport(engine::Vector2 pixels);

  void Render(engine::World& world, const engine::ImmediateGui& gui) override;

  /// The picture just drawn (call before presenting it), top row first, straight alpha.
  bool CaptureFrame(Image& out) const;
  const RenderStats& stats() const;
  FrameBuilder& builder();
  const Font& font() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gl

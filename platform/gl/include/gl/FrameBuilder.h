#pragma once
// Turns a world's render data into a DrawList, on the CPU only (no GL calls), so the cost of a
// frame's draw data can be measured and tested without a context.

#include <cstdint>
#include <vector>

#include "engine/Gui.h"
#include "engine/World.h"
#include "gl/DrawList.h"
#include "gl/Font.h"

namespace gl {

/// Draws extra screen-space content into the overlay (the UI canvas pass plugs in here).
class OverlaySource {
 public:
  virtual ~OverlaySource() = default;
  virtual void BuildOverlay(engine::World& world, class FrameBuilder& builder, DrawList& list) = 0;
};

class FrameBuilder {
 public:
  /// `font` may be null or unloaded: text is then skipped.
  explicit FrameBuilder(const Font* font = nullptr) : font_(font) {}
  void SetFont(const Font* font) { font_ = font; }
  const Font* font() const { return font_; }
  void SetOverlaySource(OverlaySource* source) { overlaySource_ = source; }

  /// Fills `list` (cleared first) for a viewport of `viewport` pixels.
  void Build(engine::World& world, const engine::ImmediateGui& gui, engine::Vector2 viewport, DrawList& list);

  // Screen-space helpers for overlay sources (pixels, bottom-left origin).
  /// A textured rectangle; `uv` is (u0, v0, u1, v1) with v = 0 at the picture's top.
  void OverlayRect(DrawList& list, engine::Rect rect, const engine::Sprite* texture, engine::Color color,
                   engine::Rect uv = {0, 0, 1, 1});
  /// A textured quad with free corners (bottom-left, bottom-right, top-right, top-left).
  void OverlayQuad(DrawList& list, const engine::Sprite* texture, engine::Color color, const engine::Vector2 p[4],
                   const engine::Vector2 uv[4]);
  /// One textured triangle (radial fills).
  void OverlayTriangle(DrawList& list, const engine::Sprite* texture, engine::Color color, const engine::Vector2 p[3],
                       const engine::Vector2 uv[3]);
  /// Text starting with its first line's top-left corner at `topLeft`; `lineHeight` in pixels.
  /// `alignWidth` > 0 aligns each line within that width (0 left, 0.5 centre, 1 right).
  void OverlayText(DrawList& list, std::string_view text, engine::Vector2 topLeft, float lineHeight, engine::Color color,
                   float align = 0, float alignWidth = 0, engine::Color outline = engine::Color::Clear(),
                   float outlineWidth = 0);
  /// Size of text in pixels at a line height.
  engine::Vector2 MeasureText(std::string_view text, float lineHeight) const;

 private:
  void BuildCamera(engine::World& world, engine::Vector2 viewport, DrawList& list);
  void BuildMeshes(engine::World& world, DrawList& list);
  void BuildSprites(engine::World& world, DrawList& list);
  void BuildParticles(engine::World& world, DrawList& list);
  void BuildWorldText(engine::World& world, DrawList& list);
  void BuildLabels(const engine::ImmediateGui& gui, DrawList& list);
  bool Visible(engine::Vector3 centre, float radius) const;
  QuadBatch& OverlayBatch(DrawList& list, const engine::Sprite* texture, bool font);

  const Font* font_;
  OverlaySource* overlaySource_ = nullptr;
  float planes_[6][4] = {};

  // Scratch reused every frame, so a steady frame allocates nothing.
  struct MeshItem {
    const engine::Mesh* mesh;
    const engine::Material* material;
    float distance;
    MeshInstance instance;
  };
  std::vector<MeshItem> opaque_, transparent_;
  struct SpriteItem {
    uint32_t key;  // batch × depth buckets + bucket (far first)
    SpriteInstance instance;
  };
  std::vector<SpriteItem> spriteItems_;
  std::vector<uint32_t> bucketCounts_;
  struct TextureSlot {
    const engine::Sprite* texture;
    uint32_t count;
    float depth;
  };
  std::vector<TextureSlot> slots_;
  std::vector<uint32_t> rank_, order_;
  std::vector<GlyphQuad> glyphs_;
};

}  // namespace gl

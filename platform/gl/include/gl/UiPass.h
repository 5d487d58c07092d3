#pragma once
// Draws the UI model's canvases into the frame's screen overlay: images (simple and filled
// horizontally, vertically or radially), raw images through their uv rectangle, and text, with
// every canvas group's alpha applied. Sliders and buttons are drawn through their graphics.

#include <string_view>
#include <vector>

#include "gl/FrameBuilder.h"

namespace engine::ui {
class Canvas;
class Graphic;
class Image;
class RawImage;
class Text;
}  // namespace engine::ui

namespace gl {

class UiPass final : public OverlaySource {
 public:
  void BuildOverlay(engine::World& world, FrameBuilder& builder, DrawList& list) override;

  /// Word-wraps `text` to `maxWidth` (line units; 0 does not wrap); lines go to `out` as views
  /// into `text`, so they last as long as it does and a frame's wrapping allocates nothing.
  static void Wrap(const Font& font, std::string_view text, float maxWidth, std::vector<std::string_view>& out);

 private:
  void DrawImage(const engine::ui::Image& image, FrameBuilder& builder, DrawList& list);
  void DrawRawImage(const engine::ui::RawImage& image, FrameBuilder& builder, DrawList& list);
  void DrawText(const engine::ui::Text& text, FrameBuilder& builder, DrawList& list);

  std::vector<engine::ui::Canvas*> canvases_;
  std::vector<engine::ui::Graphic*> graphics_;
  std::vector<std::string_view> lines_;
};

}  // namespace gl

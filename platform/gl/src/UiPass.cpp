#include "gl/UiPass.h"

#include <algorithm>
#include <cmath>

#include "engine/Ui.h"

namespace gl {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;

namespace {

// A point of the rectangle at fractions (s, t) of its width and height, from its bottom-left corner.
struct Frame {
  Vector2 origin, across, up;
  Vector2 At(float s, float t) const { return origin + across * s + up * t; }
};

Frame FrameOf(const ui::RectTransform& rt) {
  Vector3 c[4];
  rt.GetWorldCorners(c);  // bottom-left, top-left, top-right, bottom-right
  return {{c[0].x, c[0].y}, {c[3].x - c[0].x, c[3].y - c[0].y}, {c[1].x - c[0].x, c[1].y - c[0].y}};
}

// The sub-rectangle [s0,s1]×[t0,t1] of the frame, with the picture's matching uvs.
void Part(FrameBuilder& b, DrawList& list, const Frame& f, const engine::Sprite* sprite, Color color, float s0, float t0,
          float s1, float t1, float u0 = -1, float v0 = -1, float u1 = -1, float v1 = -1) {
  if (u0 < 0) u0 = s0, v0 = t0, u1 = s1, v1 = t1;
  const Vector2 p[4] = {f.At(s0, t0), f.At(s1, t0), f.At(s1, t1), f.At(s0, t1)};
  // Pictures are stored top row first: texture v runs opposite to t.
  const Vector2 uv[4] = {{u0, 1 - v0}, {u1, 1 - v0}, {u1, 1 - v1}, {u0, 1 - v1}};
  b.OverlayQuad(list, sprite, color, p, uv);
}

// Where a ray from the centre at `angle` (radians, in (s, t) space) leaves the unit square.
Vector2 SquareEdge(float angle) {
  const float dx = std::cos(angle), dy = std::sin(angle);
  const float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
  return {0.5f + dx * k, 0.5f + dy * k};
}

}  // namespace

void UiPass::BuildOverlay(engine::World& world, FrameBuilder& builder, DrawList& list) {
  canvases_.clear();
  world.Service<ui::EventSystem>().GetCanvases(canvases_);
  for (ui::Canvas* canvas : canvases_) {
    canvas->Sync();
    graphics_.clear();
    canvas->CollectGraphics(graphics_);
    for (ui::Graphic* g : graphics_) {
      if (auto* image = dynamic_cast<ui::Image*>(g)) {
        DrawImage(*image, builder, list);
      } else if (auto* raw = dynamic_cast<ui::RawImage*>(g)) {
        DrawRawImage(*raw, builder, list);
      } else if (auto* text = dynamic_cast<ui::Text*>(g)) {
        DrawText(*text, builder, list);
      }
    }
  }
}

void UiPass::DrawImage(const ui::Image& image, FrameBuilder& b, DrawList& list) {
  const ui::RectTransform* rt = image.rectTransform();
  if (!rt) return;
  const Color color = image.DrawColor();
  if (color.a <= 0.002f) return;
  Frame f = FrameOf(*rt);
  if (image.preserveAspect && image.sprite && image.sprite->pixelHeight > 0) {
    // Letterbox the picture inside the rectangle, centred.
    const float w = std::sqrt(f.across.x * f.across.x + f.across.y * f.across.y);
    const float h = std::sqrt(f.up.x * f.up.x + f.up.y * f.up.y);
    const float pictureAspect = static_cast<float>(image.sprite->pixelWidth) / static_cast<float>(image.sprite->pixelHeight);
    if (w > 0 && h > 0) {
      float s = 1, t = 1;
      if (w / h > pictureAspect) {
        s = pictureAspect * h / w;
      } else {
        t = w / pictureAspect / h;
      }
      f = {f.At((1 - s) * 0.5f, (1 - t) * 0.5f), f.across * s, f.up * t};
    }
  }
  const engine::Sprite* sprite = image.sprite;
  if (image.type == ui::Image::Type::Simple) {
    Part(b, list, f, sprite, color, 0, 0, 1, 1);
    return;
  }
  const float fill = image.ClampedFillAmount();
  if (fill <= 0) return;
  switch (image.fillMethod) {
    case ui::Image::FillMethod::Horizontal:
      if (image.fillOrigin == ui::Image::kOriginRight) {
        Part(b, list, f, sprite, color, 1 - fill, 0, 1, 1);
      } else {
        Part(b, list, f, sprite, color, 0, 0, fill, 1);
      }
      break;
    case ui::Image::FillMethod::Vertical:
      if (image.fillOrigin == ui::Image::kOriginTop) {
        Part(b, list, f, sprite, color, 0, 1 - fill, 1, 1);
      } else {
        Part(b, list, f, sprite, color, 0, 0, 1, fill);
      }
      break;
    case ui::Image::FillMethod::Radial360: {
      if (fill >= 1) {
        Part(b, list, f, sprite, color, 0, 0, 1, 1);
        break;
      }
      constexpr float kHalfPi = engine::kPi * 0.5f;
      static constexpr float kStart[4] = {-kHalfPi, 0.0f, kHalfPi, engine::kPi};  // bottom, right, top, left
      const float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
      const float dir = image.fillClockwise ? -1.0f : 1.0f;
      const float sweep = fill * 2.0f * engine::kPi;
      // Cut the sweep at every multiple of 45°, where the square's corners and edge midpoints lie,
      // so the fan follows the rectangle's outline exactly.
      const float step = engine::kPi * 0.25f;
      float a = 0;
      Vector2 prev = SquareEdge(start);
      const Vector2 centre{0.5f, 0.5f};
      while (a < sweep - 1e-5f) {
        const float next = std::min(sweep, (std::floor(a / step + 1e-4f) + 1) * step);
        const Vector2 cur = SquareEdge(start + dir * next);
        const Vector2 pts[3] = {f.At(centre.x, centre.y), f.At(prev.x, prev.y), f.At(cur.x, cur.y)};
        const Vector2 uvs[3] = {{centre.x, 1 - centre.y}, {prev.x, 1 - prev.y}, {cur.x, 1 - cur.y}};
        b.OverlayTriangle(list, sprite, color, pts, uvs);
        prev = cur;
        a = next;
      }
      break;
    }
  }
}

void UiPass::DrawRawImage(const ui::RawImage& image, FrameBuilder& b, DrawList& list) {
  const ui::RectTransform* rt = image.rectTransform();
  if (!rt) return;
  const Color color = image.DrawColor();
  const engine::Rect uv = image.uvRect;
  Part(b, list, FrameOf(*rt), image.texture, color, 0, 0, 1, 1, uv.x, uv.y, uv.xMax(), uv.yMax());
}

void UiPass::Wrap(const Font& font, std::string_view text, float maxWidth, std::vector<std::string_view>& out) {
  out.clear();
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // Words are separated by single spaces, so a line is always one piece of the paragraph: from
    // its first word to its last (a line that has no text yet starts at the next word).
    size_t lineStart = 0, lineEnd = 0;
    size_t i = 0;
    while (i <= para.size()) {
      size_t sp = para.find(' ', i);
      if (sp == std::string_view::npos) sp = para.size();
      if (lineEnd == lineStart) {
        lineStart = i;
      } else if (maxWidth > 0 && font.MeasureLine(para.substr(lineStart, sp - lineStart)) > maxWidth) {
        out.push_back(para.substr(lineStart, lineEnd - lineStart));
        lineStart = i;
      }
      lineEnd = sp;
      i = sp + 1;
    }
    out.push_back(para.substr(lineStart, lineEnd - lineStart));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

void UiPass::DrawText(const ui::Text& text, FrameBuilder& b, DrawList& list) {
  const ui::RectTransform* rt = text.rectTransform();
  const Font* font = b.font();
  if (!rt || !font || !font->loaded() || text.text.empty()) return;
  const Color color = text.DrawColor();
  if (color.a <= 0.002f) return;
  const engine::Rect box = rt->ScreenRect();
  const engine::Rect local = rt->rect();
  const float pixelsPerUnit = local.height != 0 ? box.height / local.height : 1.0f;
  if (box.width <= 0 || box.height <= 0) return;

  auto layout = [&](int size) {
    const float lineHeight = static_cast<float>(size) * pixelsPerUnit * font->lineHeightPerEm();
    Wrap(*font, text.text, box.width / std::max(lineHeight, 1e-3f), lines_);
    return lineHeight;
  };
  float lineHeight = 0;
  if (text.bestFit) {
    // The largest size between the bounds whose wrapped block fits the rectangle.
    for (int size = std::max(text.maxSize, text.minSize); size >= text.minSize; --size) {
      lineHeight = layout(size);
      float widest = 0;
      for (std::string_view l : lines_) widest = std::max(widest, font->MeasureLine(l) * lineHeight);
      if (static_cast<float>(lines_.size()) * lineHeight <= box.height + 0.5f && widest <= box.width + 0.5f) break;
    }
  } else {
    lineHeight = layout(text.fontSize);
  }
  const Vector2 a = ui::AnchorFractions(text.alignment);  // x from the left, y from the top
  const float blockH = static_cast<float>(lines_.size()) * lineHeight;
  float top = box.yMax() - (box.height - blockH) * a.y;
  for (std::string_view line : lines_) {
    // A thin dark rim keeps light UI text readable over the bright scene.
    b.OverlayText(list, line, {box.x, top}, lineHeight, color, a.x, box.width, Color{0.17f, 0.14f, 0.25f, color.a * 0.85f},
                  0.06f);
    top -= lineHeight;
  }
}

}  // namespace gl

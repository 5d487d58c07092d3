/*
 * Small builders that add UI components to objects and return what the caller has to wire up. Rect
 * is the base: Node pins a rectangle to one anchor point and Stretch spans the parent, while Label
 * and Picture add the visible part. PillButton and ProgressBar combine these into finished widgets
 * and return pointers to their parts.
 */
#include "content/scenes/MenuKit.h"

namespace content::menu {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;

ui::Canvas& MakeCanvas(GameObject& root, int sortingOrder) {
  auto& canvas = root.AddComponent<ui::Canvas>();
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = sortingOrder;
  root.AddComponent<ui::RectTransform>();
  return canvas;
}

// The meaning of `size` depends on the anchors. With equal anchors it is the rectangle's own size;
// with spread anchors it is added to the span between them, so {0, 0} fits the span exactly and
// negative values shrink it.
ui::RectTransform& Rect(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
  auto& rect = o.AddComponent<ui::RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(position);
  return rect;
}

GameObject& Node(engine::World& world, engine::Transform& parent, const char* name, Vector2 anchor, Vector2 position,
                 Vector2 size) {
  GameObject& o = world.CreateGameObject(name, parent);
  Rect(o, anchor, anchor, position, size);
  return o;
}

GameObject& Stretch(engine::World& world, engine::Transform& parent, const char* name, float inset) {
  GameObject& o = world.CreateGameObject(name, parent);
  // The inset is doubled because sizeDelta covers both sides together: an inset of 20 gives -40,
  // so a parent 1000 wide yields a child 960 wide.
  Rect(o, {0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset});
  return o;
}

ui::Text& Label(GameObject& o, const std::string& text, int fontSize, engine::Color color) {
  auto& t = o.AddComponent<ui::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = ui::TextAnchor::MiddleCenter;
  t.color = color;
  t.raycastTarget = false;
  return t;
}

ui::Image& Picture(engine::World& world, GameObject& o, const char* path, engine::Color tint, bool takesTaps) {
  auto& image = o.AddComponent<ui::Image>();
  // A null path skips the load and leaves the sprite empty, so only the tint is drawn.
  image.sprite = path ? world.resources.LoadSprite(path) : nullptr;
  image.color = tint;
  image.raycastTarget = takesTaps;
  return image;
}

Pill PillButton(engine::World& world, engine::Transform& parent, const char* name, const char* colour, Vector2 anchor,
                Vector2 position, Vector2 size, const std::string& caption, int fontSize) {
  Pill pill;
  GameObject& o = Node(world, parent, name, anchor, position, size);
  // Keeps Picture's default of taking taps, which gives the button a surface to press; the caption
  // on top ignores taps and doesn't block it.
  Picture(world, o, ("art/ui/button_pill_" + std::string(colour)).c_str());
  pill.button = &o.AddComponent<ui::Button>();
  // The pills' lower fifth is their 3D lip: the caption sits on the face above it.
  GameObject& label = world.CreateGameObject("Caption", o.transform());
  // Anchored from 20% of the height upwards: on a pill 200 tall the caption is centred in the
  // upper 160.
  Rect(label, {0, 0.2f}, {1, 1}, {0, 0}, {0, 0});
  pill.caption = &Label(label, caption, fontSize);
  pill.object = &o;
  return pill;
}

Bar ProgressBar(engine::World& world, engine::Transform& parent, const char* name, Vector2 anchor, Vector2 position,
                Vector2 size) {
  Bar bar;
  GameObject& frame = Node(world, parent, name, anchor, position, size);
  Picture(world, frame, "art/ui/progress_frame", engine::Color::White(), false);
  GameObject& fill = world.CreateGameObject("Fill", frame.transform());
  // The fill picture covers the frame's inner area (8 of 64 pixels in from every edge).
  const float inset = size.y * 8.0f / 64.0f;
  // The inset comes from the height alone and is used on all four sides, so the border is equally
  // thick however long the bar is. A bar 64 high gets 8 per side, one 90 high gets 11.25.
  bar.fillRect = &Rect(fill, {0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset});
  bar.fill = &Picture(world, fill, "art/ui/progress_fill", engine::Color::White(), false);
  // As a filled image it can be revealed from the left without resizing its rectangle. fillRect
  // and fill belong to the same object.
  bar.fill->type = ui::Image::Type::Filled;
  bar.fill->fillMethod = ui::Image::FillMethod::Horizontal;
  bar.fill->fillOrigin = ui::Image::kOriginLeft;
  bar.object = &frame;
  return bar;
}

}  // namespace content::menu

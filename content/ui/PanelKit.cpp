/*
 * Turns anchors, offsets and sizes into UI objects, and combines these into labelled pills and
 * round icon buttons. Node and Stretch create an object through Child and give it a rectangle,
 * while Label and Picture add a component to an object that already exists. Pill and Round are put
 * together from those pieces and return pointers to the parts, which the scene or template owns.
 */
#include "content/ui/PanelKit.h"

namespace content::panelkit {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;

// New objects in this kit are created through here. A template's child has to be made with
// CreateTemplateChild to become part of the template, so calling CreateGameObject directly in a
// builder would break its use under templates.
GameObject& Child(engine::World& world, engine::Transform& parent, const char* name) {
  return parent.gameObject().isTemplate() ? world.CreateTemplateChild(name, parent) : world.CreateGameObject(name, parent);
}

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
  GameObject& o = Child(world, parent, name);
  // With both anchors on one point, the size is the rectangle's actual size. With stretched
  // anchors it is the difference from the parent's size.
  Rect(o, anchor, anchor, position, size);
  return o;
}

GameObject& Stretch(engine::World& world, engine::Transform& parent, const char* name, float inset) {
  GameObject& o = Child(world, parent, name);
  // The inset counts twice because the size covers both sides: an inset of 4 gives -8, which
  // leaves 4 units free at each edge.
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

ui::Image& Picture(engine::World& world, GameObject& o, const char* path, engine::Color tint) {
  auto& image = o.AddComponent<ui::Image>();
  // Without a path the sprite stays null and the tint alone fills the rectangle. The picture still
  // takes taps unless the caller turns raycastTarget off.
  image.sprite = path ? world.resources.LoadSprite(path) : nullptr;
  image.color = tint;
  return image;
}

GameObject& DimLayer(engine::World& world, engine::Transform& parent, const char* name) {
  GameObject& o = Stretch(world, parent, name);
  Picture(world, o, nullptr, kDim);  // a raycast target: nothing below takes a tap
  return o;
}

PillButton Pill(engine::World& world, engine::Transform& parent, const char* name, const char* colour, Vector2 anchor,
                Vector2 position, Vector2 size, const std::string& caption, int fontSize, const char* icon) {
  PillButton made;
  GameObject& o = Node(world, parent, name, anchor, position, size);
  const std::string art = std::string("art/ui/button_pill_") + colour;
  Picture(world, o, art.c_str());
  made.object = &o;
  made.button = &o.AddComponent<ui::Button>();
  // The picture's lower fifth is the button's 3D lip: the caption sits on the face above it.
  const float lip = size.y * 0.11f;
  const float iconSize = size.y * 0.5f;
  float textShift = 0.0f;
  if (icon) {
    GameObject& i = Node(world, o.transform(), "Icon", {0, 0.5f}, {size.y * 0.55f, lip}, {iconSize, iconSize});
    made.icon = &Picture(world, i, icon);
    made.icon->raycastTarget = false;
    made.icon->preserveAspect = true;
    // Moves the caption right to balance the icon on the left. Without an icon the shift stays 0
    // and the caption is centred.
    textShift = iconSize * 0.45f;
  }
  GameObject& text = Child(world, o.transform(), "Caption");
  // For a 480 by 160 pill with an icon, the shift is 36 and the lip 17.6, so the caption box is
  // 360 by 124.8. Its top meets the pill's top and the lowest 35.2 units stay clear.
  Rect(text, {0, 0}, {1, 1}, {textShift, lip}, {-2 * textShift - size.y * 0.3f, -2 * lip});
  made.caption = &Label(text, caption, fontSize);
  return made;
}

PillButton Round(engine::World& world, engine::Transform& parent, const char* name, const char* colour, Vector2 anchor,
                 Vector2 position, float size, const char* icon) {
  PillButton made;
  GameObject& o = Node(world, parent, name, anchor, position, {size, size});
  const std::string art = std::string("art/ui/button_round_") + colour;
  Picture(world, o, art.c_str());
  made.object = &o;
  made.button = &o.AddComponent<ui::Button>();
  if (icon) {
    // The icon takes 62 % of the button and sits slightly high: at size 150 it is 93 units wide
    // and raised by 6. The returned caption stays null, since a round button has none.
    GameObject& i = Node(world, o.transform(), "Icon", {0.5f, 0.5f}, {0, size * 0.04f}, {size * 0.62f, size * 0.62f});
    made.icon = &Picture(world, i, icon);
    made.icon->raycastTarget = false;
    made.icon->preserveAspect = true;
  }
  return made;
}

}  // namespace content::panelkit

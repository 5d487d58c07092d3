/*
 * Small builders that the panels are put together from. Node and Stretch make a child object and
 * give it a rectangle, Label and Picture each add one visible component to an object, and the
 * pills, round buttons and bars combine these. The references and pointers they return lead to
 * components owned by their objects, so they are good only while those objects live. Everything is
 * created active; hiding is left to the caller.
 */
#include "content/ui/UiKit.h"

namespace content::uikit {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;

// A match of 0.5 weighs screen width and height equally when the canvas is scaled. Among canvases,
// a higher sorting order draws on top.
ui::Canvas& MakeCanvas(GameObject& root, int sortingOrder) {
  auto& canvas = root.AddComponent<ui::Canvas>();
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = sortingOrder;
  root.AddComponent<ui::RectTransform>();
  return canvas;
}

// A child of a template object joins the template either way: CreateGameObject takes the
// parent's template flag.
GameObject& Child(engine::World& world, engine::Transform& parent, std::string name) {
  return world.CreateGameObject(std::move(name), parent);
}

// Adds the RectTransform, so call it once per object. With equal anchors `size` is the real size;
// with anchors apart it is added to the span between them, so negative values shrink the
// rectangle. The position goes in last, once the anchors and size are in place.
ui::RectTransform& Rect(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
  auto& rect = o.AddComponent<ui::RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(position);
  return rect;
}

GameObject& Node(engine::World& world, engine::Transform& parent, std::string name, Vector2 anchor, Vector2 position,
                 Vector2 size) {
  GameObject& o = Child(world, parent, std::move(name));
  Rect(o, anchor, anchor, position, size);
  return o;
}

// The inset is taken off both sides, hence the doubling: 70 gives a size of -140 each way, and the
// centred rectangle ends 70 units inside every edge of its parent.
GameObject& Stretch(engine::World& world, engine::Transform& parent, std::string name, float inset) {
  GameObject& o = Child(world, parent, std::move(name));
  Rect(o, {0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset});
  return o;
}

// Text never takes taps by default, so a caption does not block the button picture it lies on; a
// caller that needs tappable words sets raycastTarget afterwards.
ui::Text& Label(GameObject& o, std::string_view text, int fontSize, engine::Color color, ui::TextAnchor alignment) {
  auto& t = o.AddComponent<ui::Text>();
  t.SetText(text);
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.color = color;
  t.raycastTarget = false;
  return t;
}

// A null path leaves the sprite empty, which serves both flat coloured layers and pictures whose
// sprite is set later.
ui::Image& Picture(engine::World& world, GameObject& o, const char* path, engine::Color tint, bool takesTaps) {
  auto& image = o.AddComponent<ui::Image>();
  image.sprite = path ? world.resources.LoadSprite(path) : nullptr;
  image.color = tint;
  image.raycastTarget = takesTaps;
  return image;
}

GameObject& DimLayer(engine::World& world, engine::Transform& parent, const char* name) {
  GameObject& o = Stretch(world, parent, name);
  Picture(world, o, nullptr, kDim);  // a raycast target: nothing below takes a tap
  return o;
}

namespace {

// The pill's object with its picture and button; the caller adds the caption.
PillButton PillBase(engine::World& world, engine::Transform& parent, const char* name, const char* colour,
                    Vector2 anchor, Vector2 position, Vector2 size) {
  // `colour` is part of a file name and not a tint: "green" loads art/ui/button_pill_green, so a
  // picture of that name has to exist.
  PillButton made;
  GameObject& o = Node(world, parent, name, anchor, position, size);
  const std::string art = std::string("art/ui/button_pill_") + colour;
  Picture(world, o, art.c_str());
  made.object = &o;
  made.button = &o.AddComponent<ui::Button>();
  return made;
}

}  // namespace

PillButton Pill(engine::World& world, engine::Transform& parent, const char* name, const char* colour, Vector2 anchor,
                Vector2 position, Vector2 size, std::string_view caption, int fontSize, const char* icon) {
  PillButton made = PillBase(world, parent, name, colour, anchor, position, size);
  GameObject& o = *made.object;
  // The picture's lower fifth is the button's 3D lip: the caption sits on the face above it.
  const float lip = size.y * 0.11f;
  // For a pill 180 high with an icon: lip 19.8, icon 90 wide centred 99 from the left, caption
  // moved 40.5 to the right. The caption box is 135 narrower and 39.6 lower than the pill, which
  // leaves 108 free on the left, 27 on the right and 39.6 at the bottom, with its top flush.
  // Without an icon the shift is 0 and both sides keep 27.
  const float iconSize = size.y * 0.5f;
  float textShift = 0.0f;
  if (icon) {
    GameObject& i = Node(world, o.transform(), "Icon", {0, 0.5f}, {size.y * 0.55f, lip}, {iconSize, iconSize});
    made.icon = &Picture(world, i, icon);
    made.icon->raycastTarget = false;
    made.icon->preserveAspect = true;
    textShift = iconSize * 0.45f;
  }
  GameObject& text = Child(world, o.transform(), "Caption");
  Rect(text, {0, 0}, {1, 1}, {textShift, lip}, {-2 * textShift - size.y * 0.3f, -2 * lip});
  made.caption = &Label(text, caption, fontSize);
  return made;
}

PillButton PlainPill(engine::World& world, engine::Transform& parent, const char* name, const char* colour,
                     Vector2 anchor, Vector2 position, Vector2 size, std::string_view caption, int fontSize) {
  PillButton made = PillBase(world, parent, name, colour, anchor, position, size);
  // The pills' lower fifth is their 3D lip: the caption sits on the face above it.
  GameObject& label = Child(world, made.object->transform(), "Caption");
  // Anchors do the work of Pill's offsets here: on a pill 170 high the caption box starts 34 units
  // up and spans the full width, with no side margins.
  Rect(label, {0, 0.2f}, {1, 1}, {0, 0}, {0, 0});
  made.caption = &Label(label, caption, fontSize);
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
    // Nudged up by 4% of the size: at 130 the icon is 80.6 wide and sits 5.2 above the centre. It
    // takes no taps, so they reach the button's picture.
    GameObject& i = Node(world, o.transform(), "Icon", {0.5f, 0.5f}, {0, size * 0.04f}, {size * 0.62f, size * 0.62f});
    made.icon = &Picture(world, i, icon);
    made.icon->raycastTarget = false;
    made.icon->preserveAspect = true;
  }
  return made;
}

Bar ProgressBar(engine::World& world, engine::Transform& parent, const char* name, Vector2 anchor, Vector2 position,
                Vector2 size) {
  Bar bar;
  GameObject& frame = Node(world, parent, name, anchor, position, size);
  Picture(world, frame, "art/ui/progress_frame", engine::Color::White(), false);
  GameObject& fill = Child(world, frame.transform(), "Fill");
  // The fill picture covers the frame's inner area (8 of 64 pixels in from every edge).
  const float inset = size.y * 8.0f / 64.0f;
  // The inset follows the height on all four sides, so a long bar keeps an even rim: at 48 high it
  // is 6, and the fill is 12 smaller each way.
  bar.fillRect = &Rect(fill, {0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset});
  bar.fill = &Picture(world, fill, "art/ui/progress_fill", engine::Color::White(), false);
  // Progress is shown by uncovering the picture from the left through fillAmount, so the fill's
  // rectangle keeps its size and its art is not squeezed.
  bar.fill->type = ui::Image::Type::Filled;
  bar.fill->fillMethod = ui::Image::FillMethod::Horizontal;
  bar.fill->fillOrigin = ui::Image::kOriginLeft;
  bar.object = &frame;
  return bar;
}

}  // namespace content::uikit

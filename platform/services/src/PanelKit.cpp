/*
 * Assembles screens from game objects and UI components, all created in the world passed in.
 * CreateOverlay makes the root, which stays inactive until the caller activates it, and the other
 * widgets hang below it. Child gives an object its rectangle, and Fill and AddButton build on it,
 * while AddImage and AddText only attach a component to an object the caller already has.
 */
#include "PanelKit.h"

namespace platform::panelkit {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;

GameObject& CreateOverlay(engine::World& world, std::string name, int sortingOrder) {
  GameObject& root = world.CreateGameObject(std::move(name));
  world.DontDestroyOnLoad(root);
  root.SetActive(false);
  auto& canvas = root.AddComponent<ui::Canvas>();
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = sortingOrder;
  root.AddComponent<ui::RectTransform>();
  return root;
}

GameObject& Child(engine::World& world, engine::Transform& parent, std::string name, Vector2 anchorMin, Vector2 anchorMax,
                  Vector2 sizeDelta, Vector2 position) {
  GameObject& o = world.CreateGameObject(std::move(name), parent);
  auto& rect = o.AddComponent<ui::RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.sizeDelta = sizeDelta;
  rect.SetAnchoredPosition(position);
  return o;
}

GameObject& Fill(engine::World& world, engine::Transform& parent, std::string name, float inset) {
  // With the anchors on the parent's corners, sizeDelta is added to the parent's size: an inset of
  // 20 gives -40 in each direction, 20 per side.
  return Child(world, parent, std::move(name), {0, 0}, {1, 1}, {-2 * inset, -2 * inset});
}

ui::Image& AddImage(GameObject& object, const engine::Sprite* sprite, engine::Color color) {
  auto& image = object.AddComponent<ui::Image>();
  image.sprite = sprite;
  image.color = color;
  return image;
}

ui::Text& AddText(GameObject& object, std::string_view text, int fontSize, ui::TextAnchor alignment, engine::Color color) {
  auto& t = object.AddComponent<ui::Text>();
  t.SetText(text);
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.color = color;
  // Keeps a caption from catching the pointer in place of the button it lies on.
  t.raycastTarget = false;
  return t;
}

ui::Button& AddButton(engine::World& world, engine::Transform& parent, std::string name, const char* spritePath,
                      std::string_view caption, Vector2 anchor, Vector2 size, Vector2 position, std::function<void()> onClick) {
  // The same anchor for minimum and maximum makes size the button's own size, independent of the
  // parent's.
  GameObject& o = Child(world, parent, std::move(name), anchor, anchor, size, position);
  AddImage(o, world.resources.LoadSprite(spritePath));
  auto& button = o.AddComponent<ui::Button>();
  // An empty function is not registered, since calling one would throw.
  if (onClick) button.onClick.AddPersistentListener(std::move(onClick));
  if (!caption.empty()) {
    // The pills' caption area is their upper 150 of 192 px: lift the text off the 3D lip.
    GameObject& label = Child(world, o.transform(), "Caption", {0, 0.2f}, {1, 1}, {0, 0});
    // The font follows the button's height: 150 units give size 54.
    AddText(label, caption, static_cast<int>(size.y * 0.36f));
  }
  return button;
}

// Relies on the child name that AddButton uses; the two must change together.
ui::Text* CaptionOf(ui::Button& button) {
  engine::Transform* label = button.transform().Find("Caption");
  return label ? label->gameObject().GetComponent<ui::Text>() : nullptr;
}

}  // namespace platform::panelkit

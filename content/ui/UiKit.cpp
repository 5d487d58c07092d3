#include "content/ui/UiKit.h"

namespace content::uikit {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;

void MakeCanvas(GameObject& root, int sortingOrder) {
  auto& canvas = root.AddComponent<ui::Canvas>();
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = sortingOrder;
  root.AddComponent<ui::RectTransform>();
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
  return Child(world, parent, std::move(name), {0, 0}, {1, 1}, {-2 * inset, -2 * inset});
}

ui::Image& Picture(GameObject& object, const engine::Sprite* sprite, engine::Color color, bool blocksPointer) {
  auto& image = object.AddComponent<ui::Image>();
  image.sprite = sprite;
  image.color = color;
  image.raycastTarget = blocksPointer;
  return image;
}

ui::Text& Label(GameObject& object, std::string_view text, int fontSize, ui::TextAnchor alignment, engine::Color color) {
  auto& t = object.AddComponent<ui::Text>();
  t.SetText(text);
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.color = color;
  t.raycastTarget = false;
  return t;
}

ui::Button& PillButton(engine::World& world, engine::Transform& parent, std::string name, const char* spritePath,
                       std::string_view caption, Vector2 anchor, Vector2 size, Vector2 position) {
  GameObject& o = Child(world, parent, std::move(name), anchor, anchor, size, position);
  Picture(o, world.resources.LoadSprite(spritePath));
  auto& button = o.AddComponent<ui::Button>();
  GameObject& label = Child(world, o.transform(), "Caption", {0, 0.2f}, {1, 1}, {0, 0});
  Label(label, caption, static_cast<int>(size.y * 0.36f));
  return button;
}

}  // namespace content::uikit

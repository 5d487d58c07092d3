#pragma once
// Small builders for the progression panels (the start menu's rows, the selector, the collection,
// the reward panels): rectangles by anchor, labels, pictures, pill and round buttons with a caption
// or an icon, and full-screen dim layers. Every builder works the same under a scene object and
// under a template (a child of a template is part of the template).
//
// Sizes and positions are canvas units of the 1080×1920 reference canvas.

#include <string>

#include "engine/Ui.h"
#include "engine/World.h"

namespace content::panelkit {

inline constexpr engine::Color kCream = engine::Color::Hex(0xfff6e0);
inline constexpr engine::Color kPlum = engine::Color::Hex(0x2b2340);
inline constexpr engine::Color kGold = engine::Color::Hex(0xffc83d);
inline constexpr engine::Color kDim{0.10f, 0.08f, 0.16f, 0.78f};
inline constexpr engine::Color kShadow{0.17f, 0.14f, 0.25f, 0.62f};

/// A new child of `parent` (a template child when `parent` belongs to a template).
engine::GameObject& Child(engine::World& world, engine::Transform& parent, const char* name);
/// A rectangle anchored at one point of the parent (both anchors at `anchor`).
engine::GameObject& Node(engine::World& world, engine::Transform& parent, const char* name, engine::Vector2 anchor,
                         engine::Vector2 position, engine::Vector2 size);
/// A rectangle that fills the parent, inset by `inset` on every side.
engine::GameObject& Stretch(engine::World& world, engine::Transform& parent, const char* name, float inset = 0.0f);
/// Adds a rectangle to `o`.
engine::ui::RectTransform& Rect(engine::GameObject& o, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                engine::Vector2 position, engine::Vector2 size);
/// A text on `o`, centred, that lets taps through.
engine::ui::Text& Label(engine::GameObject& o, const std::string& text, int fontSize,
                        engine::Color color = engine::Color::White());
/// A picture (`path` of a sprite, or none for a plain tinted rectangle) on `o`.
engine::ui::Image& Picture(engine::World& world, engine::GameObject& o, const char* path,
                           engine::Color tint = engine::Color::White());
/// A full-screen layer that dims what is below and takes every tap.
engine::GameObject& DimLayer(engine::World& world, engine::Transform& parent, const char* name);

/// A pill button (`art/ui/button_pill_<colour>`) with a caption; `icon` (a sprite path) goes left of it.
struct PillButton {
  engine::GameObject* object = nullptr;
  engine::ui::Button* button = nullptr;
  engine::ui::Text* caption = nullptr;
  engine::ui::Image* icon = nullptr;
};
PillButton Pill(engine::World& world, engine::Transform& parent, const char* name, const char* colour,
                engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, const std::string& caption,
                int fontSize, const char* icon = nullptr);
/// A round button (`art/ui/button_round_<colour>`) with an icon in the middle.
PillButton Round(engine::World& world, engine::Transform& parent, const char* name, const char* colour,
                 engine::Vector2 anchor, engine::Vector2 position, float size, const char* icon);

}  // namespace content::panelkit

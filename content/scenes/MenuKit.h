#pragma once
// Builders for the menu screens of the loading and home scenes (and the loading overlay): anchored
// rectangles, labels, pictures and pill buttons on the 1080×1920 reference canvas. They work the
// same under a scene object and under a template.

#include <string>

#include "engine/Ui.h"
#include "engine/World.h"

namespace content::menu {

inline constexpr engine::Color kCream = engine::Color::Hex(0xfff6e0);
inline constexpr engine::Color kPlum = engine::Color::Hex(0x2b2340);
inline constexpr engine::Color kSky = engine::Color::Hex(0x5fb8ff);
inline constexpr engine::Color kGold = engine::Color::Hex(0xffc83d);

/// A root canvas on `root`, drawn at `sortingOrder`, that follows the screen's width and height evenly.
engine::ui::Canvas& MakeCanvas(engine::GameObject& root, int sortingOrder);
/// Adds a rectangle to `o`: anchors, size and anchored position in canvas units.
engine::ui::RectTransform& Rect(engine::GameObject& o, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                engine::Vector2 position, engine::Vector2 size);
/// A child rectangle anchored at one point of the parent.
engine::GameObject& Node(engine::World& world, engine::Transform& parent, const char* name, engine::Vector2 anchor,
                         engine::Vector2 position, engine::Vector2 size);
/// A child rectangle that fills the parent, inset by `inset` on every side.
engine::GameObject& Stretch(engine::World& world, engine::Transform& parent, const char* name, float inset = 0);
/// A centred text on `o` that lets taps through.
engine::ui::Text& Label(engine::GameObject& o, const std::string& text, int fontSize,
                        engine::Color color = engine::Color::White());
/// A picture on `o` (`path` of a sprite, or none for a plain tinted rectangle).
engine::ui::Image& Picture(engine::World& world, engine::GameObject& o, const char* path,
                           engine::Color tint = engine::Color::White(), bool takesTaps = true);

/// A pill button (`art/ui/button_pill_<colour>`) with a caption on its upper part.
struct Pill {
  engine::GameObject* object = nullptr;
  engine::ui::Button* button = nullptr;
  engine::ui::Text* caption = nullptr;
};
Pill PillButton(engine::World& world, engine::Transform& parent, const char* name, const char* colour,
                engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, const std::string& caption,
                int fontSize);

/// A bar: a frame with a fill drawn over its inner area; the fill is a horizontally filled image.
struct Bar {
  engine::GameObject* object = nullptr;
  engine::ui::RectTransform* fillRect = nullptr;
  engine::ui::Image* fill = nullptr;
};
Bar ProgressBar(engine::World& world, engine::Transform& parent, const char* name, engine::Vector2 anchor,
                engine::Vector2 position, engine::Vector2 size);

}  // namespace content::menu

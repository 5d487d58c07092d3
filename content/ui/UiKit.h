#pragma once
// Small builders for the game's screens and panels (menus, the HUD, the progression and reward
// panels, the ad and service popups): anchored rectangles, labels, pictures, pill and round
// buttons, dim layers and progress bars. Every builder works the same under a scene object and
// under a template (a child of a template is part of the template).
//
// Sizes and positions are canvas units of the 1080×1920 reference canvas.

#include <string>
#include <string_view>

#include "engine/Ui.h"
#include "engine/World.h"

namespace content::uikit {

// The art's palette (assets/art/README.md).
inline constexpr engine::Color kCream = engine::Color::Hex(0xfff6e0);
inline constexpr engine::Color kPlum = engine::Color::Hex(0x2b2340);
inline constexpr engine::Color kMutedPlum = engine::Color::Hex(0x5a4e6e);
inline constexpr engine::Color kSky = engine::Color::Hex(0x5fb8ff);
inline constexpr engine::Color kGold = engine::Color::Hex(0xffc83d);
inline constexpr engine::Color kDim{0.10f, 0.08f, 0.16f, 0.78f};
inline constexpr engine::Color kShadow{0.17f, 0.14f, 0.25f, 0.62f};

/// A root canvas on `root`, drawn at `sortingOrder`, that follows the screen's width and height evenly.
engine::ui::Canvas& MakeCanvas(engine::GameObject& root, int sortingOrder);
/// A new child of `parent` with no rectangle yet.
engine::GameObject& Child(engine::World& world, engine::Transform& parent, std::string name);
/// Adds a rectangle to `o`: anchors, anchored position and size in canvas units.
engine::ui::RectTransform& Rect(engine::GameObject& o, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                engine::Vector2 position, engine::Vector2 size);
/// A child rectangle anchored at one point of the parent (both anchors at `anchor`).
engine::GameObject& Node(engine::World& world, engine::Transform& parent, std::string name, engine::Vector2 anchor,
                         engine::Vector2 position, engine::Vector2 size);
/// A child rectangle that fills the parent, inset by `inset` on every side.
engine::GameObject& Stretch(engine::World& world, engine::Transform& parent, std::string name, float inset = 0.0f);
/// A text on `o` that lets taps through; centred unless told otherwise.
engine::ui::Text& Label(engine::GameObject& o, std::string_view text, int fontSize,
                        engine::Color color = engine::Color::White(),
                        engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter);
/// A picture on `o` (`path` of a sprite, or none for a plain tinted rectangle).
engine::ui::Image& Picture(engine::World& world, engine::GameObject& o, const char* path,
                           engine::Color tint = engine::Color::White(), bool takesTaps = true);
/// A full-screen layer that dims what is below and takes every tap.
engine::GameObject& DimLayer(engine::World& world, engine::Transform& parent, const char* name);

/// A pill or round button made by the builders below; `icon` is set only when it has one.
struct PillButton {
  engine::GameObject* object = nullptr;
  engine::ui::Button* button = nullptr;
  engine::ui::Text* caption = nullptr;
  engine::ui::Image* icon = nullptr;
};
/// A pill button (`art/ui/button_pill_<colour>`) with a caption on its face, clear of the lip;
/// `icon` (a sprite path) goes left of the caption.
PillButton Pill(engine::World& world, engine::Transform& parent, const char* name, const char* colour,
                engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, std::string_view caption,
                int fontSize, const char* icon = nullptr);
/// A pill button (`art/ui/button_pill_<colour>`) whose caption covers its upper four fifths.
PillButton PlainPill(engine::World& world, engine::Transform& parent, const char* name, const char* colour,
                     engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, std::string_view caption,
                     int fontSize);
/// A round button (`art/ui/button_round_<colour>`) with an icon in the middle.
PillButton Round(engine::World& world, engine::Transform& parent, const char* name, const char* colour,
                 engine::Vector2 anchor, engine::Vector2 position, float size, const char* icon);

/// A bar: a frame with a fill drawn over its inner area; the fill is a horizontally filled image.
struct Bar {
  engine::GameObject* object = nullptr;
  engine::ui::RectTransform* fillRect = nullptr;
  engine::ui::Image* fill = nullptr;
};
Bar ProgressBar(engine::World& world, engine::Transform& parent, const char* name, engine::Vector2 anchor,
                engine::Vector2 position, engine::Vector2 size);

}  // namespace content::uikit

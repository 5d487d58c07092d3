#pragma once
// Small builders for the stand-ins' own screens (house ads, the consent form, the review card):
// a persistent overlay canvas and the usual widgets on the shared 1080×1920 layout.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Ui.h"
#include "engine/World.h"

namespace platform::panelkit {

// The art's palette (assets/art/README.md).
inline constexpr engine::Color kPlum = engine::Color::Hex(0x2b2340);
inline constexpr engine::Color kCream = engine::Color::Hex(0xfff8ee);
inline constexpr engine::Color kWhite = engine::Color::White();

/// A root canvas kept across scene loads, drawn above `sortingOrder` - 1; starts hidden.
engine::GameObject& CreateOverlay(engine::World& world, std::string name, int sortingOrder);
/// A child with a rectangle: anchors, size and position in canvas units.
engine::GameObject& Child(engine::World& world, engine::Transform& parent, std::string name, engine::Vector2 anchorMin,
                          engine::Vector2 anchorMax, engine::Vector2 sizeDelta, engine::Vector2 position = {0, 0});
/// A child that fills its parent, inset by `inset` canvas units on every side.
engine::GameObject& Fill(engine::World& world, engine::Transform& parent, std::string name, float inset = 0);
engine::ui::Image& AddImage(engine::GameObject& object, const engine::Sprite* sprite, engine::Color color = kWhite);
engine::ui::Text& AddText(engine::GameObject& object, std::string_view text, int fontSize,
                          engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter, engine::Color color = kWhite);
/// A pill or round button with a picture and an optional caption centred on its upper part.
engine::ui::Button& AddButton(engine::World& world, engine::Transform& parent, std::string name, const char* spritePath,
                              std::string_view caption, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position,
                              std::function<void()> onClick);
/// The caption Text of a button made by AddButton (nullptr for a picture-only button).
engine::ui::Text* CaptionOf(engine::ui::Button& button);

}  // namespace platform::panelkit

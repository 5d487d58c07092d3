#pragma once
// Small builders for the game's panels on the shared 1080×1920 canvas layout. They work the same
// under a template (prefab) and in a scene.

#include <string>
#include <string_view>

#include "engine/Ui.h"
#include "engine/World.h"

namespace content::uikit {

// The art's palette (assets/art/README.md).
inline constexpr engine::Color kPlum = engine::Color::Hex(0x2b2340);
inline constexpr engine::Color kMutedPlum = engine::Color::Hex(0x5a4e6e);
inline constexpr engine::Color kWhite = engine::Color::White();

/// Makes `root` a root canvas drawn at `sortingOrder`.
void MakeCanvas(engine::GameObject& root, int sortingOrder);
/// A child with a rectangle: anchors, size and position in canvas units.
engine::GameObject& Child(engine::World& world, engine::Transform& parent, std::string name, engine::Vector2 anchorMin,
                          engine::Vector2 anchorMax, engine::Vector2 sizeDelta, engine::Vector2 position = {0, 0});
/// A child filling its parent, inset by `inset` canvas units on every side.
engine::GameObject& Fill(engine::World& world, engine::Transform& parent, std::string name, float inset = 0);
engine::ui::Image& Picture(engine::GameObject& object, const engine::Sprite* sprite, engine::Color color = kWhite,
                           bool blocksPointer = true);
engine::ui::Text& Label(engine::GameObject& object, std::string_view text, int fontSize,
                        engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter, engine::Color color = kWhite);
/// A pill button with a caption on its upper part (the pills' lower lip is their 3D edge).
engine::ui::Button& PillButton(engine::World& world, engine::Transform& parent, std::string name, const char* spritePath,
                               std::string_view caption, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position);

}  // namespace content::uikit

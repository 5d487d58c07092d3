#pragma once
// Resources by path: text assets, sprites (PNG pictures) and templates registered by content.
// Paths are relative to the asset root and carry no extension ("LevelDesign/tempo_beats").

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class GameObject;

/// A picture the renderer can draw. Owned by Resources; pointers stay valid for the world's life.
struct Sprite {
  std::string name;         ///< file name without extension; also used as a save key by card grades
  std::string path;         ///< resource path, e.g. "art/characters/runner_01_mint"
  std::string texturePath;  ///< absolute file path of the PNG, empty when the file was missing
  int pixelWidth = 0;
  int pixelHeight = 0;
  float pixelsPerUnit = 256;  ///< world size = pixels / pixelsPerUnit
  Vector2 worldSize() const { return {pixelWidth / pixelsPerUnit, pixelHeight / pixelsPerUnit}; }
};

class Resources {
 public:
  /// Folder the paths are resolved against (the build's assets folder).
  void SetRoot(std::string root) { root_ = std::move(root); }
  const std::string& root() const { return root_; }

  /// Text of "<path>.json", "<path>.txt" or "<path>", or nothing (with a warning) when none exists.
  /// A text registered with RegisterText answers first.
  std::optional<std::string> LoadText(std::string_view path) const;
  /// Serves `text` for `path` instead of the file (a tool running the game on another level file).
  void RegisterText(std::string path, std::string text) { texts_[std::move(path)] = std::move(text); }
  /// The sprite of "<path>.png". A missing file logs a warning once and yields a sprite without
  /// texture, which the renderer draws as a plain tinted quad.
  const Sprite* LoadSprite(std::string_view path);

  /// Content registers its templates by name; Load returns nullptr (with a warning) for unknown names.
  void RegisterTemplate(std::string name, GameObject* root) { templates_[std::move(name)] = root; }
  GameObject* Load(std::string_view name) const;
  void ForgetTemplates() { templates_.clear(); }

 private:
  std::string root_ = "assets";
  std::deque<Sprite> sprites_;
  std::map<std::string, Sprite*, std::less<>> spriteByPath_;
  std::map<std::string, GameObject*, std::less<>> templates_;
  std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace engine

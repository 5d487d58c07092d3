/*
 * Looks up text, sprites and object templates by name, with files resolved under root_. Text and
 * templates registered in memory are found by name first, and only text and sprites fall back to
 * disk. Text read from disk is not kept, so each such call reads the file again, while a sprite is
 * built once per path and then shared.
 */
#include "engine/Resources.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {
namespace {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Width and height from a PNG's IHDR chunk, so the engine knows a sprite's size without decoding it.
bool ReadPngSize(const std::string& path, int& w, int& h) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (header[i] != kSignature[i]) return false;
  // PNG stores these big-endian: bytes 0, 0, 1, 0 give 256. Width sits at 16, after the 8-byte
  // signature and the chunk's length and type.
  auto be32 = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
  w = be32(16);
  h = be32(20);
  return w > 0 && h > 0;
}

}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view path) const {
  if (auto it = texts_.find(path); it != texts_.end()) return it->second;
  const std::string base = root_ + "/" + std::string(path);
  // The first match wins, so .json hides a .txt of the same name; the empty suffix lets a path
  // carry its own extension.
  for (const char* ext : {".json", ".txt", ""}) {
    if (auto text = ReadFile(base + ext)) return text;
  }
  Log::Warning("Resources: no text asset at '" + std::string(path) + "'");
  return std::nullopt;
}

const Sprite* Resources::LoadSprite(std::string_view path) {
  if (auto it = spriteByPath_.find(path); it != spriteByPath_.end()) return it->second;
  Sprite& s = sprites_.emplace_back();
  s.path = std::string(path);
  const size_t slash = s.path.find_last_of('/');
  s.name = slash == std::string::npos ? s.path : s.path.substr(slash + 1);
  const std::string file = root_ + "/" + s.path + ".png";
  if (ReadPngSize(file, s.pixelWidth, s.pixelHeight)) {
    s.texturePath = file;
  } else {
    Log::Warning("Resources: no picture at '" + file + "'; drawing a plain quad instead");
    s.pixelWidth = s.pixelHeight = 256;
  }
  // The map keeps a pointer into sprites_, so growth there must not move elements. Failed pictures
  // are cached too, so the warning comes once per path.
  spriteByPath_.emplace(s.path, &s);
  return &s;
}

GameObject* Resources::Load(std::string_view name) const {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  Log::Warning("Resources: no template named '" + std::string(name) + "'");
  return nullptr;
}

}  // namespace engine

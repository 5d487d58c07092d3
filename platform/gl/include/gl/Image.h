#pragma once
// RGBA8 pictures in memory: PNG loading and writing (stb_image / stb_image_write underneath).

#include <cstdint>
#include <string>
#include <vector>

namespace gl {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  ///< rows top to bottom, 4 bytes per pixel, straight alpha
  bool empty() const { return width <= 0 || height <= 0; }
  uint32_t Pixel(int x, int y) const;  ///< 0xRRGGBBAA
};

/// Loads a PNG as RGBA8. False (with a log line) when the file is missing or unreadable.
bool LoadPng(const std::string& path, Image& out);
/// Writes RGBA8 as PNG. False (with a log line) on failure.
bool WritePng(const std::string& path, const Image& image);
/// Multiplies colour by alpha in place (textures are filtered and blended premultiplied).
void Premultiply(Image& image);

}  // namespace gl

/*
 * Reads and writes PNG files as tightly packed 8-bit RGBA, four bytes per pixel, and offers pixel
 * lookup and alpha premultiplication on that buffer.
 */
#include "gl/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/Log.h"

namespace gl {

// Packs red into the top byte and alpha into the lowest; outside the image the result is 0, the
// same as a clear black pixel.
uint32_t Image::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool LoadPng(const std::string& path, Image& out) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    engine::Log::Warning("Image: cannot read '" + path + "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

bool WritePng(const std::string& path, const Image& image) {
  if (image.empty() || !stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    engine::Log::Error("Image: cannot write '" + path + "'");
    return false;
  }
  return true;
}

// Works in place, so a second call would darken translucent pixels again. Adding 127 rounds to
// nearest: 200 at alpha 128 becomes 25727 / 255 = 100.
void Premultiply(Image& image) {
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    const unsigned a = image.rgba[i + 3];
    for (int c = 0; c < 3; ++c) image.rgba[i + static_cast<size_t>(c)] = static_cast<uint8_t>((image.rgba[i + static_cast<size_t>(c)] * a + 127) / 255);
  }
}

}  // namespace gl

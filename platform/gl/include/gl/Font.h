#pragma once
// A TrueType font baked into a signed-distance atlas (stb_truetype), and text layout on it.
// Layout units are "lines": a line of text is 1 tall (ascent − descent), the pen starts on the
// baseline and y grows upwards. Signed distances keep the text crisp at any size and give
// outlines for free.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gl {

struct GlyphQuad {
  float x0, y0, x1, y1;  ///< line units, relative to the pen on the baseline
  float u0, v0, u1, v1;  ///< atlas coordinates, v = 0 at the top row
};

class Font {
 public:
  /// Bakes the printable ASCII range and a few symbols (×, •, …) from a .ttf file.
  bool Load(const std::string& path);
  bool loaded() const { return !glyphs_.empty(); }
  const std::string& path() const { return path_; }

  /// The atlas: one byte per texel, 128 on the glyph edge, larger inside.
  int atlasWidth() const { return atlasW_; }
  int atlasHeight() const { return atlasH_; }
  const std::vector<uint8_t>& atlas() const { return atlas_; }
  /// Signed-distance change per line unit, as a fraction of the 0..1 texel range (for outlines).
  float distancePerLine() const { return distancePerLine_; }
  /// The baseline's height above the bottom of a line (the descent), in line units.
  float baseline() const { return baseline_; }
  /// Line height for a font size of 1 em (UI font sizes are em sizes).
  float lineHeightPerEm() const { return lineHeightPerEm_; }

  /// Width of one line of text in line units (stops at a newline).
  float MeasureLine(std::string_view text) const;
  /// Appends the quads of one line starting at pen (x, y); returns the pen x after it.
  float LayoutLine(std::string_view text, float x, float y, std::vector<GlyphQuad>& out) const;

  /// Next code point of UTF-8 text at `i` (advances i); '?' for malformed bytes.
  static uint32_t NextCodepoint(std::string_view text, size_t& i);

 private:
  struct Glyph {
    uint32_t codepoint = 0;
    float advance = 0;
    GlyphQuad quad{};
    bool visible = false;
  };
  const Glyph* Find(uint32_t codepoint) const;
  float Kern(uint32_t a, uint32_t b) const;

  std::string path_;
  std::vector<uint8_t> fontData_;
  std::vector<Glyph> glyphs_;           // sorted by code point
  std::vector<float> asciiKern_;        // 95 × 95 kerning pairs of printable ASCII
  std::vector<uint8_t> atlas_;
  int atlasW_ = 0, atlasH_ = 0;
  float distancePerLine_ = 0;
  float baseline_ = 0;
  float lineHeightPerEm_ = 1.2f;
};

}  // namespace gl

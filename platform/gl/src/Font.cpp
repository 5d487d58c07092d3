/*
 * Turns a TrueType file into a distance-field atlas with metrics, then measures and places single
 * lines of UTF-8 text. Load fills the glyph table, atlas and kerning table that the later calls
 * read. MeasureLine and LayoutLine decode through NextCodepoint, look glyphs up with Find and add
 * Kern between neighbours. Lengths are in line units, where 1 is one line height, so callers scale
 * the results to their own text size.
 */
#include "gl/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace gl {
namespace {

constexpr float kBakeLinePixels = 64.0f;  // line height of the bake
constexpr int kPadding = 8;               // texels of distance around each glyph
constexpr unsigned char kOnEdge = 128;
// Eight texels of padding at 16 per texel use up the 128 of the edge, so the distance falls to 0
// at the border of the glyph's cell.
constexpr float kDistanceScale = 128.0f / kPadding;  // value change per texel
constexpr int kAtlasSize = 1024;

}  // namespace

// Needs i < s.size() and moves i past what it decoded. The bytes E2 80 A2 give 2, then 0x80, then
// 0x2022. A bad continuation byte yields '?' and stays unread, so the next call starts on it.
uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i++);
  if (c < 0x80) return c;
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return '?';
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const unsigned char n = byte(i);
    if ((n & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (n & 0x3F);
    ++i;
  }
  return cp;
}

bool Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Warning("Font: cannot open '" + path + "'");
    return false;
  }
  fontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (fontData_.empty() || !stbtt_InitFont(&info, fontData_.data(), stbtt_GetFontOffsetForIndex(fontData_.data(), 0))) {
    engine::Log::Warning("Font: '" + path + "' is not a TrueType font stb_truetype can read");
    fontData_.clear();
    return false;
  }
  path_ = path;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float unitsPerLine = static_cast<float>(ascent - descent);
  const float scale = kBakeLinePixels / unitsPerLine;  // font units → bake pixels
  const float toLine = 1.0f / kBakeLinePixels;          // bake pixels → line units
  baseline_ = static_cast<float>(-descent) / unitsPerLine;
  lineHeightPerEm_ = stbtt_ScaleForMappingEmToPixels(&info, 1.0f) * unitsPerLine;
  // 16 per texel times 64 texels is 1024 per line; dividing by 255 gives about 4.02 on the 0 to 1
  // scale of a sampled texel.
  distancePerLine_ = kDistanceScale * kBakeLinePixels / 255.0f;

  std::vector<uint32_t> codepoints;
  for (uint32_t c = 32; c < 127; ++c) codepoints.push_back(c);
  for (uint32_t c : {0xD7u, 0x2022u, 0x2026u, 0xB7u}) codepoints.push_back(c);

  atlasW_ = atlasH_ = kAtlasSize;
  atlas_.assign(static_cast<size_t>(atlasW_) * static_cast<size_t>(atlasH_), 0);
  int penX = 1, penY = 1, shelf = 0;
  glyphs_.clear();
  for (uint32_t cp : codepoints) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Characters the font lacks are skipped and later drawn as '?'; the space is kept even then,
    // for its advance.
    if (index == 0 && cp != 32) continue;
    Glyph g;
    g.codepoint = cp;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale * toLine;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, index, kPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
      // Glyphs fill shelves from left to right; the one-texel gap keeps linear filtering from
      // picking up a neighbour.
      if (penX + w + 1 > atlasW_) {
        penX = 1;
        penY += shelf + 1;
        shelf = 0;
      }
      if (penY + h + 1 > atlasH_) {
        engine::Log::Warning("Font: atlas full; some glyphs are missing");
        stbtt_FreeSDF(sdf, nullptr);
        break;
      }
      for (int row = 0; row < h; ++row)
        std::copy_n(sdf + row * w, w, atlas_.begin() + (static_cast<long>(penY + row) * atlasW_ + penX));
      g.visible = true;
      // stb_truetype's y runs down from the baseline, so it is negated: yoff -40 and h 50 give a
      // bottom of -10/64 and a top of 40/64.
      g.quad = {static_cast<float>(xoff) * toLine, static_cast<float>(-(yoff + h)) * toLine,
                static_cast<float>(xoff + w) * toLine, static_cast<float>(-yoff) * toLine,
                static_cast<float>(penX) / atlasW_, static_cast<float>(penY) / atlasH_,
                static_cast<float>(penX + w) / atlasW_, static_cast<float>(penY + h) / atlasH_};
      penX += w + 1;
      shelf = std::max(shelf, h);
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    glyphs_.push_back(g);
  }
  // Find does a binary search, and the extra characters were appended out of order.
  std::sort(glyphs_.begin(), glyphs_.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });

  asciiKern_.assign(95 * 95, 0.0f);
  for (int a = 0; a < 95; ++a)
    for (int b = 0; b < 95; ++b)
      asciiKern_[static_cast<size_t>(a * 95 + b)] =
          static_cast<float>(stbtt_GetCodepointKernAdvance(&info, a + 32, b + 32)) * scale * toLine;
  engine::Log::Info("Font: baked " + std::to_string(glyphs_.size()) + " glyphs from " + path);
  return true;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp, [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
  if (it != glyphs_.end() && it->codepoint == cp) return &*it;
  return nullptr;
}

float Font::Kern(uint32_t a, uint32_t b) const {
  // The row is the left character: A then V reads 33 * 95 + 54 = 3189. The previous code of 0 at a
  // line's start gives no kerning.
  if (a < 32 || a > 126 || b < 32 || b > 126) return 0;
  return asciiKern_[(a - 32) * 95 + (b - 32)];
}

float Font::MeasureLine(std::string_view text) const {
  float x = 0;
  uint32_t prev = 0;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') break;
    const Glyph* g = Find(cp);
    if (!g) g = Find('?');
    if (!g) continue;
    x += Kern(prev, cp) + g->advance;
    prev = cp;
  }
  return x;
}

// Must advance exactly as MeasureLine does, or aligned text drifts. Appends to out without
// clearing it; x and y are the pen's start on the baseline.
float Font::LayoutLine(std::string_view text, float x, float y, std::vector<GlyphQuad>& out) const {
  uint32_t prev = 0;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') break;
    const Glyph* g = Find(cp);
    if (!g) g = Find('?');
    if (!g) continue;
    x += Kern(prev, cp);
    if (g->visible) {
      GlyphQuad q = g->quad;
      q.x0 += x, q.x1 += x, q.y0 += y, q.y1 += y;
      out.push_back(q);
    }
    x += g->advance;
    prev = cp;
  }
  return x;
}

}  // namespace gl

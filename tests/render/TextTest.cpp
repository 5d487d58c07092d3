// Font baking and world-space text layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/Render.h"
#include "engine/World.h"
#include "gl/FrameBuilder.h"
#include "gl/GlRenderer.h"
#include "gl/UiPass.h"

namespace {

// The font is loaded once and shared by the tests in this file. A failed load is tried again on
// the next call rather than reported here, so callers assert loaded() first. Without the
// environment variable the asset folder is relative to the working directory.
const gl::Font& TestFont() {
  static gl::Font font;
  if (!font.loaded()) {
    const char* assets = std::getenv("CROWDRUN_BUILD_ASSETS");
    font.Load(gl::FindUiFont(assets ? assets : "assets"));
  }
  return font;
}

TEST(Font, BakesPrintableAsciiAndMeasuresKerning) {
  const gl::Font& font = TestFont();
  ASSERT_TRUE(font.loaded()) << "no font found";
  EXPECT_GT(font.MeasureLine("+10"), font.MeasureLine("+1"));
  // Measuring stops at the line break, so the longer second line adds nothing.
  EXPECT_FLOAT_EQ(font.MeasureLine("ab\ncdef"), font.MeasureLine("ab"));
  std::vector<gl::GlyphQuad> quads;
  font.LayoutLine("X 2", 0, 0, quads);
  EXPECT_EQ(quads.size(), 2u) << "spaces advance without a quad";
  for (const gl::GlyphQuad& q : quads) {
    EXPECT_LT(q.u0, q.u1);
    EXPECT_LT(q.y0, q.y1);
  }
  // NextCodepoint takes the index by reference, so it needs a variable. The two bytes decode as
  // (0x03 << 6) | 0x17 = 0xD7.
  size_t i = 0;
  EXPECT_EQ(gl::Font::NextCodepoint("\xC3\x97", i), 0xD7u);  // ×, as a gate may print it
}

TEST(Font, WrapsWordsToTheWidth) {
  const gl::Font& font = TestFont();
  ASSERT_TRUE(font.loaded());
  // The small slack keeps rounding from pushing the phrase that defines the width onto a second
  // line.
  const float width = font.MeasureLine("NOT ENOUGH") + 0.01f;
  struct Case {
    std::string_view text;
    float maxWidth;
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      {"NOT ENOUGH COIN TODAY", width, {"NOT ENOUGH", "COIN TODAY"}},
      {"NOT ENOUGH COIN TODAY", 0, {"NOT ENOUGH COIN TODAY"}},  // no width: no wrapping
      {"NOT\nENOUGH NOT", width, {"NOT", "ENOUGH NOT"}},
      {"A\n\nB", width, {"A", "", "B"}},
      {"", width, {""}},
      {" NOT ENOUGH", width, {"NOT ENOUGH"}},               // a leading space is dropped
      {"NOT  ENOUGH", 100 * width, {"NOT  ENOUGH"}},        // inner spaces are kept
      {"NOTENOUGHCOINTODAY", width, {"NOTENOUGHCOINTODAY"}},  // one long word overflows its line
      {"NOT ENOUGHCOINTODAY COIN", width, {"NOT", "ENOUGHCOINTODAY", "COIN"}},
  };
  // The vector is reused across cases, so Wrap has to replace its old contents; leftovers from an
  // earlier case would break the comparison. Its views may point into the case's text, which are
  // literals and outlive them.
  std::vector<std::string_view> lines;
  for (const Case& c : cases) {
    gl::UiPass::Wrap(font, c.text, c.maxWidth, lines);
    EXPECT_EQ(lines, c.lines) << '"' << c.text << '"';
  }
}

TEST(WorldText, AnchoredTextSitsAroundItsTransform) {
  const gl::Font& font = TestFont();
  ASSERT_TRUE(font.loaded());
  engine::World world;
  world.input.screenSize = {540, 960};
  engine::GameObject& cam = world.CreateGameObject("Main Camera");
  cam.transform().SetPosition({0, 2, -10});
  cam.AddComponent<engine::Camera>();
  engine::GameObject& gate = world.CreateGameObject("Value");
  gate.transform().SetPosition({2, 2, 0});
  auto& text = gate.AddComponent<engine::TextMesh>();
  text.text = "X2";
  text.fontSize = 10;
  text.characterSize = 0.1f;  // one unit per line

  struct Case {
    engine::TextAnchor anchor;
    float minX, maxX, minY, maxY;  // where the glyphs may lie, relative to the transform
  };
  // The margin is 8 / 64 = 0.125 of a line, and a line is one unit high here. 0.14 leaves a little
  // room for rounding.
  const float w = font.MeasureLine("X2");
  // Glyph quads carry the distance field's margin (8 texels of a 64-texel line) around the ink.
  const float m = 0.14f;
  const Case cases[] = {
      {engine::TextAnchor::MiddleCenter, -w / 2 - m, w / 2 + m, -0.5f - m, 0.5f + m},
      {engine::TextAnchor::UpperLeft, -m, w + m, -1.0f - m, m},
      {engine::TextAnchor::LowerRight, -w - m, m, -m, 1.0f + m},
  };
  gl::FrameBuilder builder(&font);
  gl::DrawList list;
  // Builder and list are also reused, and the exact count of 12 shows that Build starts the list
  // afresh instead of appending to it.
  for (const Case& c : cases) {
    text.anchor = c.anchor;
    builder.Build(world, world.gui(), {540, 960}, list);
    ASSERT_EQ(list.worldText.size(), 12u);  // two glyphs, two triangles each
    float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const gl::QuadVertex& v : list.worldText) {
      // The transform sits at x = 2, y = 2, so subtracting 2 turns world positions into offsets
      // from the anchor. With LowerRight, for example, the glyphs must end up left of and above
      // zero, give or take the margin.
      lo = std::min(lo, v.pos[0] - 2), hi = std::max(hi, v.pos[0] - 2);
      bottom = std::min(bottom, v.pos[1] - 2), top = std::max(top, v.pos[1] - 2);
    }
    EXPECT_GE(lo, c.minX);
    EXPECT_LE(hi, c.maxX);
    EXPECT_GE(bottom, c.minY);
    EXPECT_LE(top, c.maxY);
    // The four limits are only outer bounds, so glyphs collapsed into a single point could satisfy
    // them. This check demands real width.
    EXPECT_GT(hi - lo, w * 0.6f) << "the glyphs should span most of the measured width";
  }
}

}  // namespace

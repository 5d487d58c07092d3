// The named palette: its index order, the brand colours, and the fallbacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "engine/Random.h"
#include "game/util/ColorLibrary.h"

namespace {

using engine::Color;
using game::ColorLibrary;

// Folds case so that the order check ignores inner capitals, which the table uses unevenly
// ("Olivedrab", "PaleVioletred"). The lambda takes unsigned char because std::tolower is undefined
// for negative char values.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Channels are compared on the 0..255 scale. The tolerance of 1e-3 absorbs float rounding, yet a
// channel that is off by one step still fails. Alpha must be exactly 1.
void ExpectRgb(Color c, int r, int g, int b) {
  EXPECT_NEAR(c.r * 255, r, 1e-3);
  EXPECT_NEAR(c.g * 255, g, 1e-3);
  EXPECT_NEAR(c.b * 255, b, 1e-3);
  EXPECT_EQ(c.a, 1.0f);
}

TEST(ColorLibraryTest, IndicesFollowTheNamesThenTheTwoBrandColours) {
  struct Case {
    int index;
    const char* name;
    int r, g, b;
  };
  for (const Case& c : {Case{0, "AliceBlue", 240, 248, 255}, Case{2, "Aqua", 0, 255, 255},
                        Case{50, "Gray", 128, 128, 128}, Case{51, "Green", 0, 128, 0},
                        Case{60, "Lavenderblush", 255, 240, 245}, Case{66, "LightGoldenodYellow", 250, 250, 210},
                        Case{80, "Maroon", 128, 0, 0}, Case{91, "Mintcream", 245, 255, 250},
                        Case{98, "Olivedrab", 107, 142, 35}, Case{100, "Orangered", 255, 69, 0},
                        Case{105, "PaleVioletred", 219, 112, 147}, Case{112, "Purple", 128, 0, 128},
                        Case{139, "YellowGreen", 154, 205, 50}, Case{140, "AccentYellow", 255, 196, 0},
                        Case{141, "BestRed", 255, 24, 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColorLibrary::NameAt(c.index), c.name);
    ExpectRgb(ColorLibrary::GetColorAt(c.index), c.r, c.g, c.b);
  }
  // The brand colours can be reached by index and by constant, and both ways must give exactly the
  // same value.
  EXPECT_EQ(ColorLibrary::GetColorAt(140), ColorLibrary::AccentYellow);
  EXPECT_EQ(ColorLibrary::GetColorAt(141), ColorLibrary::BestRed);
}

TEST(ColorLibraryTest, TheStandardColoursAreAlphabeticalWithoutGreySpellingsOrRebeccaPurple) {
  std::set<std::string> names;
  for (int i = 0; i < ColorLibrary::kStandardColorCount; ++i) {
    const std::string name = Lower(ColorLibrary::NameAt(i));
    // Index 0 has no predecessor. The comparison is strict, so a repeated name fails here just as
    // a misplaced one does.
    if (i > 0) {
      EXPECT_LT(Lower(ColorLibrary::NameAt(i - 1)), name) << "at " << i;
    }
    EXPECT_EQ(name.find("grey"), std::string::npos) << name;
    EXPECT_EQ(ColorLibrary::GetColorAt(i).a, 1.0f) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.count("rebeccapurple"), 0u);
  EXPECT_EQ(names.size(), 140u) << "every name once";
  EXPECT_EQ(ColorLibrary::ColorDictionary().size(), 142u);
}

TEST(ColorLibraryTest, IndicesOutsideTheTableGiveWhiteAndRandomColoursAreStandardOnes) {
  // One below the first index, one past the last (141), and one far outside.
  for (int index : {-1, 142, 1000}) {
    EXPECT_EQ(ColorLibrary::GetColorAt(index), Color::White()) << index;
    EXPECT_EQ(ColorLibrary::NameAt(index), "") << index;
  }
  // A fixed seed keeps the sequence of draws repeatable, so the coverage check below does not vary
  // from run to run.
  engine::Random::InitState(7);
  std::set<int> seen;
  const auto table = ColorLibrary::ColorDictionary();
  for (int draw = 0; draw < 3000; ++draw) {
    const Color c = ColorLibrary::RandomColor();
    // The search ends before the two brand colours, so drawing one of them gives the end iterator
    // and fails the assertion. Names that share a value, such as Aqua and Cyan, all land on the
    // first match, so `seen` cannot reach 140.
    const auto at = std::find(table.begin(), table.begin() + ColorLibrary::kStandardColorCount, c);
    ASSERT_NE(at, table.begin() + ColorLibrary::kStandardColorCount) << "only the 140 standard colours";
    seen.insert(static_cast<int>(at - table.begin()));
  }
  // 3000 draws over 140 entries is about 21 each, so an even draw clears 120 easily, while one
  // stuck in part of the table does not.
  EXPECT_GT(seen.size(), 120u) << "the draw covers the palette";
  EXPECT_NE(ColorLibrary::BestRed, ColorLibrary::Red);
}

}  // namespace

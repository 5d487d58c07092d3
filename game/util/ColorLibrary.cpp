/*
 * Turns a palette index into a colour or a name. One constant table pairs each name with its field
 * from ColorLibrary, and a second array is derived from it at compile time, so the same index
 * means the same colour in both. GetColorAt and ColorDictionary read the derived array, NameAt
 * reads the table, and RandomColor draws an index and passes it to GetColorAt. Nothing here
 * changes at run time, so the calls need no particular order.
 */
#include "game/util/ColorLibrary.h"

#include <array>

#include "engine/Random.h"

namespace game {

namespace {

// One row of the table. Rows are written as {name, colour}, so swapping the two members would
// break every initialiser below.
struct NamedColor {
  // Views a string literal, which lives as long as the program, so NameAt can return it without
  // copying.
  std::string_view name;
  engine::Color color;
};

using L = ColorLibrary;

// The index table, a constant: nothing to build on first use and no lookup allocates.
constexpr std::array<NamedColor, ColorLibrary::kColorCount> kTable = {{
    {"AliceBlue", L::AliceBlue},
    {"AntiqueWhite", L::AntiqueWhite},
    {"Aqua", L::Aqua},
    {"Aquamarine", L::Aquamarine},
    {"Azure", L::Azure},
    {"Beige", L::Beige},
    {"Bisque", L::Bisque},
    {"Black", L::Black},
    {"BlanchedAlmond", L::BlanchedAlmond},
    {"Blue", L::Blue},
    {"BlueViolet", L::BlueViolet},
    {"Brown", L::Brown},
    {"BurlyWood", L::BurlyWood},
    {"CadetBlue", L::CadetBlue},
    {"Chartreuse", L::Chartreuse},
    {"Chocolate", L::Chocolate},
    {"Coral", L::Coral},
    {"CornflowerBlue", L::CornflowerBlue},
    {"Cornsilk", L::Cornsilk},
    {"Crimson", L::Crimson},
    {"Cyan", L::Cyan},
    {"DarkBlue", L::DarkBlue},
    {"DarkCyan", L::DarkCyan},
    {"DarkGoldenrod", L::DarkGoldenrod},
    {"DarkGray", L::DarkGray},
    {"DarkGreen", L::DarkGreen},
    {"DarkKhaki", L::DarkKhaki},
    {"DarkMagenta", L::DarkMagenta},
    {"DarkOliveGreen", L::DarkOliveGreen},
    {"DarkOrange", L::DarkOrange},
    {"DarkOrchid", L::DarkOrchid},
    {"DarkRed", L::DarkRed},
    {"DarkSalmon", L::DarkSalmon},
    {"DarkSeaGreen", L::DarkSeaGreen},
    {"DarkSlateBlue", L::DarkSlateBlue},
    {"DarkSlateGray", L::DarkSlateGray},
    {"DarkTurquoise", L::DarkTurquoise},
    {"DarkViolet", L::DarkViolet},
    {"DeepPink", L::DeepPink},
    {"DeepSkyBlue", L::DeepSkyBlue},
    {"DimGray", L::DimGray},
    {"DodgerBlue", L::DodgerBlue},
    {"Firebrick", L::Firebrick},
    {"FloralWhite", L::FloralWhite},
    {"ForestGreen", L::ForestGreen},
    {"Fuchsia", L::Fuchsia},
    {"Gainsboro", L::Gainsboro},
    {"GhostWhite", L::GhostWhite},
    {"Gold", L::Gold},
    {"Goldenrod", L::Goldenrod},
    {"Gray", L::Gray},
    {"Green", L::Green},
    {"GreenYellow", L::GreenYellow},
    {"Honeydew", L::Honeydew},
    {"HotPink", L::HotPink},
    {"IndianRed", L::IndianRed},
    {"Indigo", L::Indigo},
    {"Ivory", L::Ivory},
    {"Khaki", L::Khaki},
    {"Lavender", L::Lavender},
    {"Lavenderblush", L::Lavenderblush},
    {"LawnGreen", L::LawnGreen},
    {"LemonChiffon", L::LemonChiffon},
    {"LightBlue", L::LightBlue},
    {"LightCoral", L::LightCoral},
    {"LightCyan", L::LightCyan},
    {"LightGoldenodYellow", L::LightGoldenodYellow},
    {"LightGray", L::LightGray},
    {"LightGreen", L::LightGreen},
    {"LightPink", L::LightPink},
    {"LightSalmon", L::LightSalmon},
    {"LightSeaGreen", L::LightSeaGreen},
    {"LightSkyBlue", L::LightSkyBlue},
    {"LightSlateGray", L::LightSlateGray},
    {"LightSteelBlue", L::LightSteelBlue},
    {"LightYellow", L::LightYellow},
    {"Lime", L::Lime},
    {"LimeGreen", L::LimeGreen},
    {"Linen", L::Linen},
    {"Magenta", L::Magenta},
    {"Maroon", L::Maroon},
    {"MediumAquamarine", L::MediumAquamarine},
    {"MediumBlue", L::MediumBlue},
    {"MediumOrchid", L::MediumOrchid},
    {"MediumPurple", L::MediumPurple},
    {"MediumSeaGreen", L::MediumSeaGreen},
    {"MediumSlateBlue", L::MediumSlateBlue},
    {"MediumSpringGreen", L::MediumSpringGreen},
    {"MediumTurquoise", L::MediumTurquoise},
    {"MediumVioletRed", L::MediumVioletRed},
    {"MidnightBlue", L::MidnightBlue},
    {"Mintcream", L::Mintcream},
    {"MistyRose", L::MistyRose},
    {"Moccasin", L::Moccasin},
    {"NavajoWhite", L::NavajoWhite},
    {"Navy", L::Navy},
    {"OldLace", L::OldLace},
    {"Olive", L::Olive},
    {"Olivedrab", L::Olivedrab},
    {"Orange", L::Orange},
    {"Orangered", L::Orangered},
    {"Orchid", L::Orchid},
    {"PaleGoldenrod", L::PaleGoldenrod},
    {"PaleGreen", L::PaleGreen},
    {"PaleTurquoise", L::PaleTurquoise},
    {"PaleVioletred", L::PaleVioletred},
    {"PapayaWhip", L::PapayaWhip},
    {"PeachPuff", L::PeachPuff},
    {"Peru", L::Peru},
    {"Pink", L::Pink},
    {"Plum", L::Plum},
    {"PowderBlue", L::PowderBlue},
    {"Purple", L::Purple},
    {"Red", L::Red},
    {"RosyBrown", L::RosyBrown},
    {"RoyalBlue", L::RoyalBlue},
    {"SaddleBrown", L::SaddleBrown},
    {"Salmon", L::Salmon},
    {"SandyBrown", L::SandyBrown},
    {"SeaGreen", L::SeaGreen},
    {"SeaShell", L::SeaShell},
    {"Sienna", L::Sienna},
    {"Silver", L::Silver},
    {"SkyBlue", L::SkyBlue},
    {"SlateBlue", L::SlateBlue},
    {"SlateGray", L::SlateGray},
    {"Snow", L::Snow},
    {"SpringGreen", L::SpringGreen},
    {"SteelBlue", L::SteelBlue},
    {"Tan", L::Tan},
    {"Teal", L::Teal},
    {"Thistle", L::Thistle},
    {"Tomato", L::Tomato},
    {"Turquoise", L::Turquoise},
    {"Violet", L::Violet},
    {"Wheat", L::Wheat},
    {"White", L::White},
    {"WhiteSmoke", L::WhiteSmoke},
    {"Yellow", L::Yellow},
    {"YellowGreen", L::YellowGreen},
    {"AccentYellow", L::AccentYellow},
    {"BestRed", L::BestRed},
}};

// The colours alone, so ColorDictionary can hand out a plain span.
constexpr std::array<engine::Color, ColorLibrary::kColorCount> kColors = [] {
  // The array must be declared after kTable, because this initialiser reads the finished table
  // during compilation.
  std::array<engine::Color, ColorLibrary::kColorCount> colors{};
  // Copying row by row keeps the indices equal: row 9 of the table, Blue, becomes element 9 here.
  // A table with too few rows would still compile, leaving value-initialised entries with empty
  // names at the end, so kColorCount must match the rows exactly.
  for (size_t i = 0; i < kTable.size(); ++i) colors[i] = kTable[i].color;
  return colors;
}();

}  // namespace

// White is also a real entry at index 136, so a white result does not prove that the index was
// valid. A caller that must tell the two apart can check NameAt for an empty view.
engine::Color ColorLibrary::GetColorAt(int index) {
  // The test runs on the signed value before the cast below; otherwise -1 would become a huge
  // unsigned index. Both -1 and 142 end here, while 141 still reaches BestRed.
  if (index < 0 || index >= kColorCount) return engine::Color::White();
  return kColors[static_cast<size_t>(index)];
}

// The bound is the standard count, not kColorCount, which works only while the brand colours stay
// behind all standard rows: index 140 is already AccentYellow. Two standard pairs share a value,
// so cyan and magenta each come up under two indices.
engine::Color ColorLibrary::RandomColor() { return GetColorAt(engine::Random::Range(0, kStandardColorCount)); }

std::string_view ColorLibrary::NameAt(int index) {
  // The same bounds as GetColorAt, so an index has a name exactly when it has a colour of its own.
  if (index < 0 || index >= kColorCount) return {};
  return kTable[static_cast<size_t>(index)].name;
}

// The span points straight at the constant array: no copy is made, and it stays valid for the
// whole run.
std::span<const engine::Color> ColorLibrary::ColorDictionary() { return kColors; }

}  // namespace game

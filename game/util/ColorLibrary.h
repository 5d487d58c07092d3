/*
 * Holds each colour as a compile-time constant that code can use directly by field name, and adds
 * access by index for callers that hold only a number. The fields carry no index themselves: a
 * table in ColorLibrary.cpp pairs each one with its name, and its row there sets the index that
 * GetColorAt, NameAt and ColorDictionary share. RandomColor picks an index below
 * kStandardColorCount and goes through GetColorAt. There is no instance state and no set-up call.
 */
#pragma once
// A palette of named colours for UI and debug drawing: the 140 standard web colours (the CSS set
// without its "grey" spellings and RebeccaPurple) and the game's two brand colours. Every colour is
// opaque. Index order is the alphabetical order of the names, then AccentYellow (140) and BestRed
// (141); RandomColor draws from the standard 140 only.
//
// A few names keep the spelling the palette has always had (Lavenderblush, LightGoldenodYellow,
// Mintcream, Olivedrab, Orangered, PaleVioletred): scene data refers to them by these names.

#include <span>
#include <string_view>

#include "engine/Math.h"

namespace game {

// All members are static, so no object is needed. A new standard colour takes a field here, a row
// at its alphabetical place in the table and both counts raised by one; a new brand colour takes a
// field, a row at the end and only kColorCount raised. An inserted row moves every later index up
// by one: a row added just before Blue would take index 9 and push Blue to 10, so stored indices
// would then mean other colours.
struct ColorLibrary {
  /// The standard colours, indices 0 to 139.
  static constexpr int kStandardColorCount = 140;
  /// Every colour with an index, the brand colours included.
  static constexpr int kColorCount = 142;

  // The hex digits read as red, green, blue, two each: 0xF0F8FF is red 240, green 248, blue 255.
  // The table copies these values at compile time, so changing one here also changes what the
  // index lookups return.
  static constexpr engine::Color AliceBlue = engine::Color::Hex(0xF0F8FF);
  static constexpr engine::Color AntiqueWhite = engine::Color::Hex(0xFAEBD7);
  // The same value as Cyan. The two keep separate indices, 2 and 20, so a colour cannot be turned
  // back into one certain name.
  static constexpr engine::Color Aqua = engine::Color::Hex(0x00FFFF);
  static constexpr engine::Color Aquamarine = engine::Color::Hex(0x7FFFD4);
  static constexpr engine::Color Azure = engine::Color::Hex(0xF0FFFF);
  static constexpr engine::Color Beige = engine::Color::Hex(0xF5F5DC);
  static constexpr engine::Color Bisque = engine::Color::Hex(0xFFE4C4);
  // All three channels are zero, yet the colour is opaque, so it cannot stand for "no colour".
  static constexpr engine::Color Black = engine::Color::Hex(0x000000);
  static constexpr engine::Color BlanchedAlmond = engine::Color::Hex(0xFFEBCD);
  // The brightest of the pure blues: the blue channel is 128 in Navy, 139 in DarkBlue, 205 in
  // MediumBlue and 255 here.
  static constexpr engine::Color Blue = engine::Color::Hex(0x0000FF);
  static constexpr engine::Color BlueViolet = engine::Color::Hex(0x8A2BE2);
  static constexpr engine::Color Brown = engine::Color::Hex(0xA52A2A);
  static constexpr engine::Color BurlyWood = engine::Color::Hex(0xDEB887);
  static constexpr engine::Color CadetBlue = engine::Color::Hex(0x5F9EA0);
  static constexpr engine::Color Chartreuse = engine::Color::Hex(0x7FFF00);
  static constexpr engine::Color Chocolate = engine::Color::Hex(0xD2691E);
  static constexpr engine::Color Coral = engine::Color::Hex(0xFF7F50);
  static constexpr engine::Color CornflowerBlue = engine::Color::Hex(0x6495ED);
  static constexpr engine::Color Cornsilk = engine::Color::Hex(0xFFF8DC);
  static constexpr engine::Color Crimson = engine::Color::Hex(0xDC143C);
  // A second name for Aqua's value; changing only one of them would split the pair.
  static constexpr engine::Color Cyan = engine::Color::Hex(0x00FFFF);
  static constexpr engine::Color DarkBlue = engine::Color::Hex(0x00008B);
  static constexpr engine::Color DarkCyan = engine::Color::Hex(0x008B8B);
  static constexpr engine::Color DarkGoldenrod = engine::Color::Hex(0xB8860B);
  // Lighter than Gray despite the name: 169 per channel against 128. From dark to light the
  // neutral greys run DimGray 105, Gray 128, DarkGray 169, Silver 192, LightGray 211, Gainsboro
  // 220 and WhiteSmoke 245.
  static constexpr engine::Color DarkGray = engine::Color::Hex(0xA9A9A9);
  static constexpr engine::Color DarkGreen = engine::Color::Hex(0x006400);
  static constexpr engine::Color DarkKhaki = engine::Color::Hex(0xBDB76B);
  static constexpr engine::Color DarkMagenta = engine::Color::Hex(0x8B008B);
  static constexpr engine::Color DarkOliveGreen = engine::Color::Hex(0x556B2F);
  static constexpr engine::Color DarkOrange = engine::Color::Hex(0xFF8C00);
  static constexpr engine::Color DarkOrchid = engine::Color::Hex(0x9932CC);
  static constexpr engine::Color DarkRed = engine::Color::Hex(0x8B0000);
  static constexpr engine::Color DarkSalmon = engine::Color::Hex(0xE9967A);
  // Lighter than SeaGreen in all three channels (143, 188, 143 against 46, 139, 87), so the prefix
  // is no guide to brightness here.
  static constexpr engine::Color DarkSeaGreen = engine::Color::Hex(0x8FBC8F);
  static constexpr engine::Color DarkSlateBlue = engine::Color::Hex(0x483D8B);
  static constexpr engine::Color DarkSlateGray = engine::Color::Hex(0x2F4F4F);
  static constexpr engine::Color DarkTurquoise = engine::Color::Hex(0x00CED1);
  static constexpr engine::Color DarkViolet = engine::Color::Hex(0x9400D3);
  static constexpr engine::Color DeepPink = engine::Color::Hex(0xFF1493);
  static constexpr engine::Color DeepSkyBlue = engine::Color::Hex(0x00BFFF);
  static constexpr engine::Color DimGray = engine::Color::Hex(0x696969);
  static constexpr engine::Color DodgerBlue = engine::Color::Hex(0x1E90FF);
  static constexpr engine::Color Firebrick = engine::Color::Hex(0xB22222);
  static constexpr engine::Color FloralWhite = engine::Color::Hex(0xFFFAF0);
  static constexpr engine::Color ForestGreen = engine::Color::Hex(0x228B22);
  // The same value as Magenta, at index 45 while Magenta has 79.
  static constexpr engine::Color Fuchsia = engine::Color::Hex(0xFF00FF);
  static constexpr engine::Color Gainsboro = engine::Color::Hex(0xDCDCDC);
  static constexpr engine::Color GhostWhite = engine::Color::Hex(0xF8F8FF);
  // Gold, Orange, DarkOrange and Orangered all have full red and no blue; only green falls, from
  // 215 through 165 and 140 to 69.
  static constexpr engine::Color Gold = engine::Color::Hex(0xFFD700);
  static constexpr engine::Color Goldenrod = engine::Color::Hex(0xDAA520);
  static constexpr engine::Color Gray = engine::Color::Hex(0x808080);
  // Half-strength green, 128 of 255, as in the web set. The full-strength one is Lime, so code
  // that wants pure (0, 255, 0) must use that.
  static constexpr engine::Color Green = engine::Color::Hex(0x008000);
  static constexpr engine::Color GreenYellow = engine::Color::Hex(0xADFF2F);
  static constexpr engine::Color Honeydew = engine::Color::Hex(0xF0FFF0);
  static constexpr engine::Color HotPink = engine::Color::Hex(0xFF69B4);
  static constexpr engine::Color IndianRed = engine::Color::Hex(0xCD5C5C);
  static constexpr engine::Color Indigo = engine::Color::Hex(0x4B0082);
  static constexpr engine::Color Ivory = engine::Color::Hex(0xFFFFF0);
  static constexpr engine::Color Khaki = engine::Color::Hex(0xF0E68C);
  static constexpr engine::Color Lavender = engine::Color::Hex(0xE6E6FA);
  static constexpr engine::Color Lavenderblush = engine::Color::Hex(0xFFF0F5);
  static constexpr engine::Color LawnGreen = engine::Color::Hex(0x7CFC00);
  static constexpr engine::Color LemonChiffon = engine::Color::Hex(0xFFFACD);
  static constexpr engine::Color LightBlue = engine::Color::Hex(0xADD8E6);
  static constexpr engine::Color LightCoral = engine::Color::Hex(0xF08080);
  static constexpr engine::Color LightCyan = engine::Color::Hex(0xE0FFFF);
  // The missing "r" is part of the name NameAt returns, so text compared with it must be spelled
  // the same way.
  static constexpr engine::Color LightGoldenodYellow = engine::Color::Hex(0xFAFAD2);
  static constexpr engine::Color LightGray = engine::Color::Hex(0xD3D3D3);
  static constexpr engine::Color LightGreen = engine::Color::Hex(0x90EE90);
  static constexpr engine::Color LightPink = engine::Color::Hex(0xFFB6C1);
  static constexpr engine::Color LightSalmon = engine::Color::Hex(0xFFA07A);
  static constexpr engine::Color LightSeaGreen = engine::Color::Hex(0x20B2AA);
  // Differs from SkyBlue in the blue channel alone, 250 against 235, so the two are hard to tell
  // apart on screen.
  static constexpr engine::Color LightSkyBlue = engine::Color::Hex(0x87CEFA);
  static constexpr engine::Color LightSlateGray = engine::Color::Hex(0x778899);
  static constexpr engine::Color LightSteelBlue = engine::Color::Hex(0xB0C4DE);
  static constexpr engine::Color LightYellow = engine::Color::Hex(0xFFFFE0);
  // Pure green at full strength, twice the level of Green.
  static constexpr engine::Color Lime = engine::Color::Hex(0x00FF00);
  static constexpr engine::Color LimeGreen = engine::Color::Hex(0x32CD32);
  static constexpr engine::Color Linen = engine::Color::Hex(0xFAF0E6);
  // A second name for Fuchsia's value; a change to one has to be made to both to keep them equal.
  static constexpr engine::Color Magenta = engine::Color::Hex(0xFF00FF);
  // Close to DarkRed: only the red channel is set in both, 128 here and 139 there.
  static constexpr engine::Color Maroon = engine::Color::Hex(0x800000);
  static constexpr engine::Color MediumAquamarine = engine::Color::Hex(0x66CDAA);
  static constexpr engine::Color MediumBlue = engine::Color::Hex(0x0000CD);
  static constexpr engine::Color MediumOrchid = engine::Color::Hex(0xBA55D3);
  static constexpr engine::Color MediumPurple = engine::Color::Hex(0x9370DB);
  static constexpr engine::Color MediumSeaGreen = engine::Color::Hex(0x3CB371);
  static constexpr engine::Color MediumSlateBlue = engine::Color::Hex(0x7B68EE);
  static constexpr engine::Color MediumSpringGreen = engine::Color::Hex(0x00FA9A);
  static constexpr engine::Color MediumTurquoise = engine::Color::Hex(0x48D1CC);
  static constexpr engine::Color MediumVioletRed = engine::Color::Hex(0xC71585);
  static constexpr engine::Color MidnightBlue = engine::Color::Hex(0x191970);
  static constexpr engine::Color Mintcream = engine::Color::Hex(0xF5FFFA);
  static constexpr engine::Color MistyRose = engine::Color::Hex(0xFFE4E1);
  static constexpr engine::Color Moccasin = engine::Color::Hex(0xFFE4B5);
  static constexpr engine::Color NavajoWhite = engine::Color::Hex(0xFFDEAD);
  static constexpr engine::Color Navy = engine::Color::Hex(0x000080);
  static constexpr engine::Color OldLace = engine::Color::Hex(0xFDF5E6);
  static constexpr engine::Color Olive = engine::Color::Hex(0x808000);
  static constexpr engine::Color Olivedrab = engine::Color::Hex(0x6B8E23);
  static constexpr engine::Color Orange = engine::Color::Hex(0xFFA500);
  static constexpr engine::Color Orangered = engine::Color::Hex(0xFF4500);
  static constexpr engine::Color Orchid = engine::Color::Hex(0xDA70D6);
  static constexpr engine::Color PaleGoldenrod = engine::Color::Hex(0xEEE8AA);
  static constexpr engine::Color PaleGreen = engine::Color::Hex(0x98FB98);
  static constexpr engine::Color PaleTurquoise = engine::Color::Hex(0xAFEEEE);
  // The lower-case "red" differs from MediumVioletRed above, so the spelling of one cannot be
  // inferred from the other.
  static constexpr engine::Color PaleVioletred = engine::Color::Hex(0xDB7093);
  static constexpr engine::Color PapayaWhip = engine::Color::Hex(0xFFEFD5);
  static constexpr engine::Color PeachPuff = engine::Color::Hex(0xFFDAB9);
  static constexpr engine::Color Peru = engine::Color::Hex(0xCD853F);
  static constexpr engine::Color Pink = engine::Color::Hex(0xFFC0CB);
  static constexpr engine::Color Plum = engine::Color::Hex(0xDDA0DD);
  static constexpr engine::Color PowderBlue = engine::Color::Hex(0xB0E0E6);
  static constexpr engine::Color Purple = engine::Color::Hex(0x800080);
  // Pure red with no green, which is what separates it from BestRed, where green is 24.
  static constexpr engine::Color Red = engine::Color::Hex(0xFF0000);
  static constexpr engine::Color RosyBrown = engine::Color::Hex(0xBC8F8F);
  static constexpr engine::Color RoyalBlue = engine::Color::Hex(0x4169E1);
  static constexpr engine::Color SaddleBrown = engine::Color::Hex(0x8B4513);
  static constexpr engine::Color Salmon = engine::Color::Hex(0xFA8072);
  static constexpr engine::Color SandyBrown = engine::Color::Hex(0xF4A460);
  static constexpr engine::Color SeaGreen = engine::Color::Hex(0x2E8B57);
  static constexpr engine::Color SeaShell = engine::Color::Hex(0xFFF5EE);
  static constexpr engine::Color Sienna = engine::Color::Hex(0xA0522D);
  static constexpr engine::Color Silver = engine::Color::Hex(0xC0C0C0);
  static constexpr engine::Color SkyBlue = engine::Color::Hex(0x87CEEB);
  static constexpr engine::Color SlateBlue = engine::Color::Hex(0x6A5ACD);
  static constexpr engine::Color SlateGray = engine::Color::Hex(0x708090);
  static constexpr engine::Color Snow = engine::Color::Hex(0xFFFAFA);
  static constexpr engine::Color SpringGreen = engine::Color::Hex(0x00FF7F);
  static constexpr engine::Color SteelBlue = engine::Color::Hex(0x4682B4);
  static constexpr engine::Color Tan = engine::Color::Hex(0xD2B48C);
  // Near DarkCyan: green and blue are 128 here and 139 there, with no red in either.
  static constexpr engine::Color Teal = engine::Color::Hex(0x008080);
  static constexpr engine::Color Thistle = engine::Color::Hex(0xD8BFD8);
  static constexpr engine::Color Tomato = engine::Color::Hex(0xFF6347);
  static constexpr engine::Color Turquoise = engine::Color::Hex(0x40E0D0);
  static constexpr engine::Color Violet = engine::Color::Hex(0xEE82EE);
  static constexpr engine::Color Wheat = engine::Color::Hex(0xF5DEB3);
  // Index 136. GetColorAt also answers white for an index out of range, so this entry looks the
  // same as that fallback.
  static constexpr engine::Color White = engine::Color::Hex(0xFFFFFF);
  static constexpr engine::Color WhiteSmoke = engine::Color::Hex(0xF5F5F5);
  static constexpr engine::Color Yellow = engine::Color::Hex(0xFFFF00);
  // The last standard colour, index 139; RandomColor's range ends here.
  static constexpr engine::Color YellowGreen = engine::Color::Hex(0x9ACD32);

  // Its index, 140, equals kStandardColorCount, so it is the first entry RandomColor leaves out.
  // Green at 196 puts it between Gold (215) and Orange (165).
  static constexpr engine::Color AccentYellow = engine::Color::Hex(0xFFC400);  ///< RGB (255, 196, 0)
  // Its index, 141, is kColorCount - 1, the highest that GetColorAt and NameAt accept. A little
  // green moves it slightly from Red towards Orangered.
  static constexpr engine::Color BestRed = engine::Color::Hex(0xFF1800);       ///< RGB (255, 24, 0)

  /// The colour at `index` (0 to 141), or white for any other index.
  static engine::Color GetColorAt(int index);
  /// One of the 140 standard colours, drawn from the engine's global generator.
  static engine::Color RandomColor();
  /// The field name of the colour at `index`, or an empty view outside 0 to 141.
  static std::string_view NameAt(int index);
  /// Every indexed colour in index order.
  static std::span<const engine::Color> ColorDictionary();
};

}  // namespace game

/*
 * Turns numbers into label text by rounding ties away from zero before printing, since printf
 * alone would typically give 2.2 for 2.25.
 */
#include "game/core/NumberFormatter.h"

#include <cmath>
#include <cstdio>

#include "engine/FloatText.h"

namespace game {

namespace {
// Rounds half away from zero, which is what a player expects to see: 2.25 → 2.3.
double RoundTo(double v, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::round(v * scale) / scale;
}
}  // namespace

std::string Format::OneDecimal(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", RoundTo(value, 1));
  return buf;
}

std::string Format::UpToTwoDecimals(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", RoundTo(value, 2));
  std::string s = buf;
  // Only text with a point is trimmed, so 3 goes from "3.00" to "3." to "3".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -0.001 rounds to "-0.00" and is trimmed to "-0".
  if (s == "-0") s = "0";
  return s;
}

std::string Format::ShortestFloat(float value) {
  return engine::ShortestText(value);
}

std::string Format::TwoDigits(int value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

std::string NumberFormatter::FormatNumber(float number) {
  // Tested before rounding: 999.6 gives "1000", while 1250 becomes 1.25, then "1.3K".
  if (number >= 1000.0f) return Format::OneDecimal(static_cast<double>(number) / 1000.0) + "K";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", std::round(static_cast<double>(number)));
  return buf;
}

}  // namespace game

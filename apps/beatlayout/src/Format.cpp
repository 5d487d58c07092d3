/*
 * Turns floats and doubles into text with no superfluous digits, or with a fixed number of
 * decimals.
 */
#include "Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace beatlayout {

std::string ShortestFloat(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, ptr);
}

double FloatForJson(float value) {
  // NaN and infinities have no decimal text to read back, so they skip the round trip through
  // ShortestFloat.
  if (!std::isfinite(value)) return static_cast<double>(value);
  const std::string text = ShortestFloat(value);
  double d = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

std::string Fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

}  // namespace beatlayout

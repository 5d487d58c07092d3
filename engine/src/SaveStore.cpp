#include "engine/SaveStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/FloatText.h"

namespace engine {
namespace {

// Shortest digits that read back as the same float, then laid out the way the game's log lines
// have always shown numbers: plain notation for ordinary magnitudes ("0.5", "1500", "0.0001"),
// exponent form with a signed two-digit exponent for very large or very small ones ("1E+10",
// "1E-05"). Exponent form starts once the number would need more than 7 integer digits beyond
// its significant ones, or more than 4 zeros after the decimal point.
std::string FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

  const DecimalDigits shortest = ShortestDigits(value);
  std::string out = shortest.negative ? "-" : "";
  const std::string& digits = shortest.digits;
  const int exponent = shortest.exponent;

  if (digits == "0") return out + "0";

  const int pointPos = exponent + 1;  // digits before the decimal point
  const int maxDigits = std::max<int>(static_cast<int>(digits.size()), 7);
  if (pointPos > maxDigits || pointPos < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int mag = std::abs(exponent);
    if (mag < 10) out += '0';
    out += std::to_string(mag);
    return out;
  }
  if (pointPos <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-pointPos), '0');
    out += digits;
  } else if (static_cast<size_t>(pointPos) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(pointPos) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(pointPos));
    out += '.';
    out += digits.substr(static_cast<size_t>(pointPos));
  }
  return out;
}

struct TypeNameOf {
  std::string_view operator()(int32_t) const { return "Int32"; }
  std::string_view operator()(float) const { return "Single"; }
  std::string_view operator()(bool) const { return "Boolean"; }
  std::string_view operator()(const std::string&) const { return "String"; }
};

struct TextOf {
  std::string operator()(int32_t v) const { return std::to_string(v); }
  std::string operator()(float v) const { return FloatText(v); }
  std::string operator()(bool v) const { return v ? "True" : "False"; }
  std::string operator()(const std::string& v) const { return v; }
};

}  // namespace

std::string_view SaveValueTypeName(const SaveValue& value) { return std::visit(TypeNameOf{}, value); }

std::string SaveValueText(const SaveValue& value) { return std::visit(TextOf{}, value); }

}  // namespace engine

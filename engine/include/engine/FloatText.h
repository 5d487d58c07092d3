#pragma once
// Shortest round-trip text for floating-point numbers: the fewest significant digits that read back
// as exactly the same value. Save files, log lines and labels all use it, so one value always
// reads the same everywhere, on every toolchain (some standard libraries we build with have no
// floating-point std::to_chars).

#include <string>

namespace engine {

/// The shortest decimal digits of a finite number: value = ±0.d1d2...dn × 10^(exponent + 1), that
/// is d1.d2...dn × 10^exponent. `digits` has no leading or trailing zeros ("0" for zero).
struct DecimalDigits {
  std::string digits = "0";
  int exponent = 0;       ///< power of ten of the first digit
  bool negative = false;  ///< also true for -0
};

/// Shortest digits that read back (strtof / strtod) as exactly `value`. `value` must be finite.
DecimalDigits ShortestDigits(float value);
DecimalDigits ShortestDigits(double value);

/// Shortest text that reads back as exactly `value`, in plain or exponent notation, whichever is
/// shorter, plain on a tie: 2.5 → "2.5", 20780 → "20780", 1e10 → "1e+10", 0.0001 → "1e-04",
/// -0 → "-0". Non-finite values give "nan", "inf" and "-inf".
std::string ShortestText(float value);
std::string ShortestText(double value);

}  // namespace engine

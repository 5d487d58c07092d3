#pragma once
// Compact numbers for labels: 999.4 → "999", 1234 → "1.2K". There is no suffix above K.

#include <string>

namespace game {

struct NumberFormatter {
  static std::string FormatNumber(float number);
};

/// Shared text helpers for labels.
namespace Format {
/// One digit after the point, rounded half away from zero ("65.0").
std::string OneDecimal(double value);
/// At most two decimals without trailing zeros ("{0:0.##}": 2.5 → "2.5", 3 → "3", 1.005 → "1").
std::string UpToTwoDecimals(double value);
/// The shortest text that reads back as the same float (2.5f → "2.5", 20780 → "20780").
std::string ShortestFloat(float value);
/// Zero-padded to at least two digits ("07").
std::string TwoDigits(int value);
}  // namespace Format

}  // namespace game

#pragma once
// Number formatting for the tool's text, JSON and SVG output.

#include <string>

namespace beatlayout {

/// Shortest text that reads back as the same float ("130.8", "-4", "0.35").
std::string ShortestFloat(float value);
/// The double whose shortest text equals ShortestFloat(value), so JSON shows 130.8 and not
/// 130.8000030517578.
double FloatForJson(float value);
/// Fixed-point text with `decimals` digits after the point.
std::string Fixed(double value, int decimals);

}  // namespace beatlayout

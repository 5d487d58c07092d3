#pragma once
// A tiny hand-written SVG writer: shapes and text appended to a string.

#include <string>
#include <string_view>
#include <vector>

namespace beatlayout {

struct Point {
  double x, y;
};

class Svg {
 public:
  Svg(double width, double height);

  void Rect(double x, double y, double w, double h, std::string_view fill, std::string_view stroke = "none",
            double strokeWidth = 1, double opacity = 1);
  void Circle(double cx, double cy, double r, std::string_view fill, std::string_view stroke = "none",
              double strokeWidth = 1);
  void Line(double x1, double y1, double x2, double y2, std::string_view stroke, double strokeWidth = 1,
            std::string_view dash = "");
  void Polygon(const std::vector<Point>& points, std::string_view fill, std::string_view stroke = "none",
               double strokeWidth = 1);
  void Polyline(const std::vector<Point>& points, std::string_view stroke, double strokeWidth = 1,
                std::string_view dash = "");
  /// anchor: "start", "middle" or "end".
  void Text(double x, double y, std::string_view text, double size = 12, std::string_view anchor = "start",
            std::string_view fill = "#222", bool bold = false);
  /// Raw element text (already valid SVG).
  void Raw(std::string_view element);

  /// The whole document.
  std::string Finish() const;

 private:
  double width_, height_;
  std::string body_;
};

/// Escapes &, <, > and quotes for text content and attributes.
std::string XmlEscape(std::string_view text);
/// Number text for coordinates (two decimals, trailing zeros trimmed).
std::string Num(double value);

/// Axis tick step: minStep, or the smallest 1, 2 or 5 times a power of ten that keeps `range`
/// within maxTicks steps. A range that is not finite and positive gets minStep (callers bound
/// their tick loops by count as well, so a huge range never turns into an endless loop).
double TickStep(double range, int maxTicks, double minStep);

}  // namespace beatlayout

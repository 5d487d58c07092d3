/*
 * Builds an SVG document as text. The shape methods append one element each to the shared body_,
 * so call order is paint order and later shapes cover earlier ones. Finish puts the header and a
 * white background in front of that body and closes the document; it changes nothing, so it can be
 * called again after more drawing. Numbers pass through Num and visible text through XmlEscape,
 * but colours, dashes and anchors are inserted as given and must already be valid attribute text.
 */
#include "Svg.h"

#include <cmath>
#include <cstdio>

namespace beatlayout {

// Works on one character at a time and does not recognise existing entities, so text must arrive
// unescaped: "&lt;" would become "&amp;lt;".
std::string XmlEscape(std::string_view text) {
  std::string s;
  for (char c : text) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      case '\'': s += "&apos;"; break;
      default: s += c;
    }
  }
  return s;
}

std::string Num(double value) {
  // printf would write "nan" or "inf" here, which SVG does not accept as a number.
  if (!std::isfinite(value)) return "0";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The two decimals guarantee a point, which stops the zero trimming: "100.00" shrinks to "100."
  // and then "100", while "12.50" becomes "12.5".
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A small negative such as -0.004 rounds to "-0.00" and is trimmed to "-0".
  if (s == "-0") s = "0";
  return s;
}

double TickStep(double range, int maxTicks, double minStep) {
  // The negated comparison also catches NaN, which would pass a plain range <= 0 test.
  if (!(range > 0) || !std::isfinite(range) || maxTicks < 1) return minStep;
  const double raw = range / maxTicks;
  if (raw <= minStep) return minStep;
  // The power of ten at or below raw. For raw 230 it is 100, and 500 is the first candidate that
  // is large enough; raw 730 exceeds 500 and falls through to 1000.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10.0 * power;
}

Svg::Svg(double width, double height) : width_(width), height_(height) {}

void Svg::Rect(double x, double y, double w, double h, std::string_view fill, std::string_view stroke,
               double strokeWidth, double opacity) {
  body_ += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
           "\" fill=\"" + std::string(fill) + "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" +
           Num(strokeWidth) + "\"" + (opacity < 1 ? " opacity=\"" + Num(opacity) + "\"" : "") + "/>\n";
}

void Svg::Circle(double cx, double cy, double r, std::string_view fill, std::string_view stroke, double strokeWidth) {
  body_ += "<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\" fill=\"" + std::string(fill) +
           "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + Num(strokeWidth) + "\"/>\n";
}

void Svg::Line(double x1, double y1, double x2, double y2, std::string_view stroke, double strokeWidth,
               std::string_view dash) {
  body_ += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) +
           "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + Num(strokeWidth) + "\"" +
           (dash.empty() ? "" : " stroke-dasharray=\"" + std::string(dash) + "\"") + "/>\n";
}

namespace {
std::string PointList(const std::vector<Point>& points) {
  std::string s;
  for (const Point& p : points) s += Num(p.x) + "," + Num(p.y) + " ";
  // Drops the separator after the last point; an empty list gives an empty attribute.
  if (!s.empty()) s.pop_back();
  return s;
}
}  // namespace

void Svg::Polygon(const std::vector<Point>& points, std::string_view fill, std::string_view stroke,
                  double strokeWidth) {
  body_ += "<polygon points=\"" + PointList(points) + "\" fill=\"" + std::string(fill) + "\" stroke=\"" +
           std::string(stroke) + "\" stroke-width=\"" + Num(strokeWidth) + "\"/>\n";
}

void Svg::Polyline(const std::vector<Point>& points, std::string_view stroke, double strokeWidth,
                   std::string_view dash) {
  // The fill is switched off explicitly because SVG otherwise fills the area under an open line
  // with black.
  body_ += "<polyline points=\"" + PointList(points) + "\" fill=\"none\" stroke=\"" + std::string(stroke) +
           "\" stroke-width=\"" + Num(strokeWidth) + "\"" +
           (dash.empty() ? "" : " stroke-dasharray=\"" + std::string(dash) + "\"") + "/>\n";
}

void Svg::Text(double x, double y, std::string_view text, double size, std::string_view anchor, std::string_view fill,
               bool bold) {
  body_ += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-size=\"" + Num(size) + "\" text-anchor=\"" +
           std::string(anchor) + "\" fill=\"" + std::string(fill) + "\"" + (bold ? " font-weight=\"bold\"" : "") +
           ">" + XmlEscape(text) + "</text>\n";
}

void Svg::Raw(std::string_view element) {
  body_ += element;
  body_ += "\n";
}

std::string Svg::Finish() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         Num(width_) + "\" height=\"" + Num(height_) + "\" viewBox=\"0 0 " + Num(width_) + " " + Num(height_) +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" +
         body_ + "</svg>\n";
}

}  // namespace beatlayout

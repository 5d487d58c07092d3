#include "engine/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace engine {
namespace {

float ParseBack(const char* text, float) { return std::strtof(text, nullptr); }
double ParseBack(const char* text, double) { return std::strtod(text, nullptr); }

// printf's %.*e rounds correctly, so the first precision whose text parses back to the same value
// gives the shortest digits, and among digits of that length the nearest. One exception: just
// above a power of two the gap to the next lower value is half the gap to the next higher one, so
// the nearest short text may fall below the value and outside its (lopsided) round-trip interval
// while the next text up lies inside it. That text is tried too. 9 significant digits always
// suffice for a float and 17 for a double.
struct Scientific {
  std::string digits;  // significant digits, no point
  int exponent = 0;
  bool negative = false;
};

Scientific Split(std::string_view text) {
  Scientific s;
  s.negative = !text.empty() && text.front() == '-';
  if (s.negative) text.remove_prefix(1);
  const size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') s.digits += c;
  s.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return s;
}

// Built by appending: GCC 12 at -O3 misreports overlapping copies in chains of operator+.
std::string Join(const Scientific& s) {
  std::string text;
  if (s.negative) text += '-';
  text += s.digits[0];
  if (s.digits.size() > 1) {
    text += '.';
    text.append(s.digits, 1);
  }
  text += 'e';
  text += std::to_string(s.exponent);
  return text;
}

// The same number of digits, one unit higher in the last place ("199" -> "200", "999" -> "100" with
// the exponent raised).
Scientific NextUp(Scientific s) {
  size_t i = s.digits.size();
  while (i > 0 && s.digits[i - 1] == '9') s.digits[--i] = '0';
  if (i > 0) {
    ++s.digits[i - 1];
  } else {
    s.digits.insert(s.digits.begin(), '1');
    s.digits.pop_back();
    ++s.exponent;
  }
  return s;
}

template <class T>
DecimalDigits Shortest(T value, int maxDigits) {
  char buf[40];
  Scientific found;
  for (int precision = 0; precision < maxDigits; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(value));
    const T back = ParseBack(buf, value);
    found = Split(buf);
    if (back == value || precision + 1 == maxDigits) break;
    if (std::fabs(back) < std::fabs(value)) {
      const Scientific up = NextUp(found);
      if (ParseBack(Join(up).c_str(), value) == value) {
        found = up;
        break;
      }
    }
  }
  DecimalDigits out;
  out.negative = found.negative;
  out.digits = found.digits;
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  out.exponent = out.digits == "0" ? 0 : found.exponent;
  return out;
}

// The same choice std::to_chars makes without a format: fixed or exponent notation, the shorter.
template <class T>
std::string Text(T value, int maxDigits) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const DecimalDigits d = Shortest(value, maxDigits);
  const int count = static_cast<int>(d.digits.size());

  std::string sci;
  if (d.negative) sci += '-';
  sci += d.digits[0];
  if (count > 1) {
    sci += '.';
    sci.append(d.digits, 1);
  }
  const int mag = std::abs(d.exponent);
  sci += d.exponent < 0 ? "e-" : "e+";
  if (mag < 10) sci += '0';
  sci += std::to_string(mag);

  std::string fixed;
  if (d.negative) fixed += '-';
  const int point = d.exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    fixed += "0.";
    fixed.append(static_cast<size_t>(-point), '0');
    fixed += d.digits;
  } else if (point >= count) {
    // A whole number: its exact value has as many digits as the padded shortest ones, and reads
    // better ("132774944", not "132774940").
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    fixed += whole;
  } else {
    fixed += d.digits.substr(0, static_cast<size_t>(point));
    fixed += '.';
    fixed += d.digits.substr(static_cast<size_t>(point));
  }
  return fixed.size() <= sci.size() ? fixed : sci;
}

}  // namespace

DecimalDigits ShortestDigits(float value) { return Shortest(value, 9); }
DecimalDigits ShortestDigits(double value) { return Shortest(value, 17); }
std::string ShortestText(float value) { return Text(value, 9); }
std::string ShortestText(double value) { return Text(value, 17); }

}  // namespace engine

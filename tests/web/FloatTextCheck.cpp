// The shared float text on the web toolchain (its standard library has no floating-point
// to_chars, so this is the code path the browser build really runs). GoogleTest is not built
// for the web, so this is a plain program run under node by ctest: exit 0 when every case holds.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "../engine/FloatTextCases.h"

int main() {
  using namespace float_text_cases;
  int passed = 0, failed = 0;
  auto expect = [&](bool ok, const char* what, const std::string& got, const char* want) {
    if (ok) {
      ++passed;
    } else {
      ++failed;
      std::printf("FAIL %s: got \"%s\", expected \"%s\"\n", what, got.c_str(), want);
    }
  };
  for (const FloatCase& c : kFloatCases) {
    const std::string text = engine::ShortestText(c.value);
    expect(text == c.text, "text", text, c.text);
    const engine::DecimalDigits d = engine::ShortestDigits(c.value);
    expect(d.digits == c.digits && d.exponent == c.exponent && d.negative == std::signbit(c.value), "digits",
           d.digits + "e" + std::to_string(d.exponent), c.digits);
  }
  for (const DoubleCase& c : kDoubleCases) {
    const std::string text = engine::ShortestText(c.value);
    expect(text == c.text, "double text", text, c.text);
  }
  const int floatMisses = FloatRoundTripFailures(50000);
  expect(floatMisses == 0, "float round trips", std::to_string(floatMisses) + " misses", "0 misses");
  const int doubleMisses = DoubleRoundTripFailures(10000);
  expect(doubleMisses == 0, "double round trips", std::to_string(doubleMisses) + " misses", "0 misses");
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

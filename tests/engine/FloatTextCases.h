#pragma once
// Cases for the shared float text, checked by the native test suite and, on the web build, by a
// small program run under node (no GoogleTest there). Plain C++ so both can include it.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/BitCast.h"
#include "engine/FloatText.h"

namespace float_text_cases {

struct FloatCase {
  float value;
  const char* text;    ///< ShortestText
  const char* digits;  ///< ShortestDigits().digits
  int exponent;        ///< ShortestDigits().exponent
};

// Exponent form wins only when shorter ("1e-04" beats "0.0001"); whole numbers print exactly.
// The powers of two sit where the round-trip interval is lopsided: the nearest 8-digit text lies
// below the value and outside it, the next one up inside.
inline const FloatCase kFloatCases[] = {
    {0.0f, "0", "0", 0},
    {-0.0f, "-0", "0", 0},
    {1.0f, "1", "1", 0},
    {0.5f, "0.5", "5", -1},
    {0.1f, "0.1", "1", -1},
    {-2.75f, "-2.75", "275", 0},
    {2.5f, "2.5", "25", 0},
    {123.456f, "123.456", "123456", 2},
    {20780.0f, "20780", "2078", 4},
    {16777216.0f, "16777216", "16777216", 7},
    {132774944.0f, "132774944", "13277494", 8},
    {0.001f, "0.001", "1", -3},
    {0.0001f, "1e-04", "1", -4},
    {1e10f, "1e+10", "1", 10},
    {1.5e-7f, "1.5e-07", "15", -7},
    {0x1p-96f, "1.2621775e-29", "12621775", -29},
    {0x1p+87f, "1.5474251e+26", "15474251", 26},
    {0x1p+90f, "1.2379401e+27", "12379401", 27},
    {std::numeric_limits<float>::max(), "3.4028235e+38", "34028235", 38},
    {std::numeric_limits<float>::min(), "1.1754944e-38", "11754944", -38},
    {std::numeric_limits<float>::denorm_min(), "1e-45", "1", -45},
};

struct DoubleCase {
  double value;
  const char* text;
};

inline const DoubleCase kDoubleCases[] = {
    {0.1, "0.1"},
    {0.1 + 0.2, "0.30000000000000004"},
    {1.0 / 3.0, "0.3333333333333333"},
    {1e21, "1e+21"},
    {9007199254740993.0, "9007199254740992"},
    {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    {std::numeric_limits<double>::denorm_min(), "5e-324"},
    {-1e-300, "-1e-300"},
};

/// Number of values among `count` spread over every exponent (plus each power of two and its
/// neighbours) whose shortest text does not read back exactly. Zero on a sound implementation.
inline int FloatRoundTripFailures(uint32_t count) {
  int failures = 0;
  auto check = [&](uint32_t bits) {
    const float v = engine::BitCast<float>(bits);
    if (!std::isfinite(v)) return;
    if (std::strtof(engine::ShortestText(v).c_str(), nullptr) != v) ++failures;
  };
  // A multiplicative walk visits mantissas and exponents alike.
  uint32_t bits = 1;
  for (uint32_t i = 0; i < count; ++i) check(bits = bits * 2654435761u + 0x9E3779B9u);
  for (uint32_t e = 1; e < 255; ++e)
    for (int k = -2; k <= 2; ++k) check((e << 23) + static_cast<uint32_t>(k));
  return failures;
}

inline int DoubleRoundTripFailures(uint32_t count) {
  int failures = 0;
  uint64_t bits = 1;
  for (uint32_t i = 0; i < count; ++i) {
    bits = bits * 6364136223846793005ull + 1442695040888963407ull;
    const double v = engine::BitCast<double>(bits);
    if (std::isfinite(v) && std::strtod(engine::ShortestText(v).c_str(), nullptr) != v) ++failures;
  }
  return failures;
}

}  // namespace float_text_cases

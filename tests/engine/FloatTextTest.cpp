/*
 * Checks the shared case tables and round-trip counters under GoogleTest, then compares float text
 * with std::to_chars over a repeatable walk of bit patterns. The tables pin chosen values, while
 * the walks cover mantissas and exponents no table lists.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <limits>

#include "FloatTextCases.h"

using namespace float_text_cases;

TEST(FloatTextTest, CasesReadAsExpected) {
  for (const FloatCase& c : kFloatCases) {
    EXPECT_EQ(engine::ShortestText(c.value), c.text) << c.text;
    const engine::DecimalDigits d = engine::ShortestDigits(c.value);
    EXPECT_EQ(d.digits, c.digits) << c.text;
    EXPECT_EQ(d.exponent, c.exponent) << c.text;
    // The sign is kept apart from the digits, and signbit also catches -0.0f, which a test for
    // less than zero would miss.
    EXPECT_EQ(d.negative, std::signbit(c.value)) << c.text;
  }
  for (const DoubleCase& c : kDoubleCases) EXPECT_EQ(engine::ShortestText(c.value), c.text) << c.text;
  EXPECT_EQ(engine::ShortestText(std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_EQ(engine::ShortestText(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(FloatTextTest, EveryTextReadsBackAsTheSameValue) {
  EXPECT_EQ(FloatRoundTripFailures(50000), 0);
  EXPECT_EQ(DoubleRoundTripFailures(10000), 0);
}

// Where the standard library has floating-point to_chars (it is the reference for shortest
// round-trip text), ours must agree with it character for character.
TEST(FloatTextTest, AgreesWithToCharsWhereItExists) {
  uint32_t bits = 7;
  int mismatches = 0;
  for (int i = 0; i < 50000; ++i) {
    bits = bits * 2654435761u + 0x9E3779B9u;
    const float v = engine::BitCast<float>(bits);
    if (!std::isfinite(v)) continue;
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    ASSERT_EQ(ec, std::errc());
    // The count rises only when the texts differ, so all mismatches are counted but just the first
    // five are printed.
    if (engine::ShortestText(v) != std::string(buf, end) && ++mismatches <= 5)
      ADD_FAILURE() << std::hexfloat << v << ": " << engine::ShortestText(v) << " vs " << std::string(buf, end);
  }
  EXPECT_EQ(mismatches, 0);
}

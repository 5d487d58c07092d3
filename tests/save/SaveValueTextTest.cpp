/*
 * Pins the type names and the text that save values turn into, including the exact spelling of
 * floats, infinities and NaN.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "engine/SaveStore.h"

namespace {
using engine::SaveValue;

TEST(save_value, TypeNamesAsTheCacheReportsThem) {
  EXPECT_EQ(engine::SaveValueTypeName(int32_t{1}), "Int32");
  EXPECT_EQ(engine::SaveValueTypeName(1.0f), "Single");
  EXPECT_EQ(engine::SaveValueTypeName(true), "Boolean");
  EXPECT_EQ(engine::SaveValueTypeName(std::string()), "String");
}

// The float rows mark where plain digits give way to exponent form: 0.0001 stays plain, while
// 0.00001 becomes 1E-05 with a signed exponent of two digits. Negative zero keeps its sign, and
// the largest float needs eight digits, 3.4028235E+38.
TEST(save_value, TextForms) {
  const struct {
    SaveValue value;
    const char* text;
  } cases[] = {
      {int32_t{5}, "5"},
      {int32_t{-2147483647 - 1}, "-2147483648"},
      {0.5f, "0.5"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {-2.75f, "-2.75"},
      {1500.0f, "1500"},
      {123.456f, "123.456"},
      {16777216.0f, "16777216"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {1e10f, "1E+10"},
      {1.5e-7f, "1.5E-07"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {true, "True"},
      {false, "False"},
      {std::string("abc"), "abc"},
      {std::string(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::SaveValueText(c.value), c.text);
}

}  // namespace

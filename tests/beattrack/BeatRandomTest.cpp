// The random sources.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>

#include "beattrack/BeatRandom.h"

namespace beattrack {
namespace {

TEST(beatDeterministicRandom, SameSeedSameSequence) {
  DeterministicBeatRandom a(1234), b(1234), c(1235);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int32_t x = a.Range(0, 10000);
    EXPECT_EQ(x, b.Range(0, 10000));
    differs |= x != c.Range(0, 10000);
  }
  EXPECT_TRUE(differs);
}

// The sequence is part of every seeded layout (the golden layout test relies on it); it must be
// the same on every platform, so it is pinned here. A change to the generator changes these on
// purpose, in the same commit as the golden files.
TEST(beatDeterministicRandom, PinnedSequence) {
  DeterministicBeatRandom r(42);
  std::array<int32_t, 8> got{};
  for (auto& v : got) v = r.Range(0, 10000);
  const std::array<int32_t, 8> expected = {7415, 1599, 2786, 3441, 380, 8682, 2184, 8006};
  EXPECT_EQ(got, expected);
  DeterministicBeatRandom raw(0);
  EXPECT_EQ(raw.NextU64(), 0xE220A8397B1DCDAFull);  // SplitMix64's published first output for seed 0
}

TEST(beatDeterministicRandom, StaysInRangeAndCoversIt) {
  DeterministicBeatRandom r(-7);
  std::array<int, 5> counts{};
  for (int i = 0; i < 50000; ++i) {
    const int32_t v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    ++counts[static_cast<size_t>(v + 2)];
  }
  for (int c : counts) EXPECT_NEAR(c, 10000, 400);  // ~4 sigma
  int ones = 0;
  for (int i = 0; i < 20000; ++i) ones += r.Range(0, 2);
  EXPECT_NEAR(ones, 10000, 300);
}

TEST(beatDeterministicRandom, EmptyAndExtremeRanges) {
  DeterministicBeatRandom r(3);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 1), 5);
  EXPECT_EQ(r.Range(7, 8), 7);
  for (int i = 0; i < 100; ++i) {
    const int32_t v = r.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(v, INT32_MAX);
  }
}

TEST(beatEngineRandom, ForwardsToTheInjectedRange) {
  std::vector<std::pair<int, int>> calls;
  EngineBeatRandom r([&](int lo, int hi) { calls.emplace_back(lo, hi); return lo + 1; }, nullptr, nullptr);
  EXPECT_EQ(r.Range(0, 2), 1);
  EXPECT_EQ(r.Range(0, 10000), 1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], std::make_pair(0, 10000));
}

TEST(beatEngineRandom, ClampsAnswersOutsideTheRange) {
  EngineBeatRandom high([](int, int hi) { return hi; }, nullptr, nullptr);
  EXPECT_EQ(high.Range(0, 2), 1);
  EngineBeatRandom low([](int lo, int) { return lo - 5; }, nullptr, nullptr);
  EXPECT_EQ(low.Range(0, 2), 0);
}

TEST(beatEngineRandom, FallsBackToTheUniformValue) {
  float next = 0.0f;
  EngineRandomFunctions f;
  f.value = [&] { return next; };
  EngineBeatRandom r(f);
  next = 0.0f;
  EXPECT_EQ(r.Range(0, 10), 0);
  next = 0.55f;
  EXPECT_EQ(r.Range(0, 10), 5);
  next = 1.0f;  // inclusive upper end of the engine's value still maps inside the range
  EXPECT_EQ(r.Range(0, 10), 9);
  next = NAN;
  EXPECT_EQ(r.Range(3, 10), 3);
}

}  // namespace
}  // namespace beattrack

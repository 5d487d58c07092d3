/*
 * Supplies random integers from a half-open range, either through injected engine functions or
 * from a seeded generator. The engine version prefers the injected integer function and otherwise
 * scales a fractional value, clamping both results into the range. The deterministic version
 * advances a 64-bit state, so equal seeds and equal call sequences give equal results.
 */
#include "beattrack/BeatRandom.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace beattrack {

// ---- EngineBeatRandom ------------------------------------------------------------------------

EngineBeatRandom::EngineBeatRandom(EngineRandomFunctions functions) : functions_(std::move(functions)) {}

EngineBeatRandom::EngineBeatRandom(std::function<int(int, int)> range, std::function<float(float, float)> rangeFloat,
                                   std::function<float()> value)
    : functions_{std::move(range), std::move(rangeFloat), std::move(value)} {}

int32_t EngineBeatRandom::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  if (functions_.range) {
    const int r = functions_.range(minInclusive, maxExclusive);
    // Safe fallback at the public edge: a generator that answers out of range is clamped.
    if (r < minInclusive) return minInclusive;
    if (r >= maxExclusive) return maxExclusive - 1;
    return r;
  }
  assert(functions_.value && "EngineBeatRandom: no generator injected");
  if (!functions_.value) return minInclusive;
  // The span is taken in double because the difference of two int32_t values can exceed int32_t.
  const double span = static_cast<double>(maxExclusive) - static_cast<double>(minInclusive);
  const double offset = std::floor(static_cast<double>(functions_.value()) * span);
  const double r = static_cast<double>(minInclusive) + offset;
  if (!(r >= minInclusive)) return minInclusive;  // also catches NaN
  // A generator may return exactly 1: for Range(0, 2) the offset is then 2, which is brought back
  // to 1.
  if (r >= maxExclusive) return maxExclusive - 1;
  return static_cast<int32_t>(r);
}

// ---- DeterministicBeatRandom -----------------------------------------------------------------

DeterministicBeatRandom::DeterministicBeatRandom(int32_t seed)
    : state_(static_cast<uint64_t>(static_cast<int64_t>(seed))) {}

uint64_t DeterministicBeatRandom::NextU64() {
  // SplitMix64: a Weyl sequence passed through a 64-bit finaliser.
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t x = state_;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

int32_t DeterministicBeatRandom::Range(int32_t minInclusive, int32_t maxExclusive) {
  // An empty range returns before any draw, so the state does not advance and later results keep
  // their sequence.
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's nearly-divisionless mapping with rejection: exact uniformity, integer-only.
  uint64_t m = (NextU64() >> 32) * static_cast<uint64_t>(span);
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // Unsigned negation makes this 2^32 mod span, the count of low words to reject. For a span of
    // 10000 it is 7296, so a low word under 7296 draws again; for a span of 2 it is 0 and nothing
    // is rejected.
    const uint32_t threshold = static_cast<uint32_t>(-span) % span;
    while (low < threshold) {
      m = (NextU64() >> 32) * static_cast<uint64_t>(span);
      low = static_cast<uint32_t>(m);
    }
  }
  // The high 32 bits of the product lie in 0..span-1, and the sum is formed in 64 bits before
  // narrowing.
  return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

}  // namespace beattrack

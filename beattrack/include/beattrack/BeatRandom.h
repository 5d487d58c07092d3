#pragma once
// The random source of the layout. The builder calls Range only as Range(0, 2) and
// Range(0, 10000); the order of the calls is part of the layout algorithm.

#include <cstdint>
#include <functional>

namespace beattrack {

/// A source of uniform integers.
class IBeatRandom {
 public:
  virtual ~IBeatRandom() = default;
  /// A uniform r with minInclusive <= r < maxExclusive; minInclusive when the range is empty.
  virtual int32_t Range(int32_t minInclusive, int32_t maxExclusive) = 0;
};

/// The engine's generator as the engine offers it. The library never includes the engine: the
/// engine layer injects these when it makes an EngineBeatRandom.
struct EngineRandomFunctions {
  std::function<int(int, int)> range;            ///< integer range, upper bound exclusive
  std::function<float(float, float)> rangeFloat; ///< float range, both bounds inclusive (optional)
  std::function<float()> value;                  ///< uniform value in [0, 1] (optional)
};

/// Forwards every call to the engine's global generator; holds no state of its own.
/// If `range` was not injected it falls back to `value` (min + floor(value * span), kept in
/// range), and with neither it answers minInclusive.
class EngineBeatRandom final : public IBeatRandom {
 public:
  explicit EngineBeatRandom(EngineRandomFunctions functions);
  EngineBeatRandom(std::function<int(int, int)> range, std::function<float(float, float)> rangeFloat,
                   std::function<float()> value);
  int32_t Range(int32_t minInclusive, int32_t maxExclusive) override;

 private:
  EngineRandomFunctions functions_;
};

/// A seeded source that gives the same sequence on every platform and standard library.
///
/// Generator: SplitMix64 (Steele, Lea, Flood 2014). state starts as the seed (sign-extended to
/// 64 bits); each step adds 0x9E3779B97F4A7C15 and mixes the state into a 64-bit output x.
/// Mapping to [min, max): span = max - min as an unsigned 32-bit count; the upper 32 bits of x,
/// u, give m = u * span (64-bit); the result is min + (m >> 32). Draws whose low 32 bits of m
/// fall below (2^32 - span) mod span are rejected and redrawn (Lemire's method), so every value
/// is exactly equally likely. An empty range (max <= min) answers min and draws nothing.
class DeterministicBeatRandom final : public IBeatRandom {
 public:
  explicit DeterministicBeatRandom(int32_t seed);
  int32_t Range(int32_t minInclusive, int32_t maxExclusive) override;

  /// The next raw 64-bit output (exposed for tests of the generator itself).
  uint64_t NextU64();

 private:
  uint64_t state_;
};

}  // namespace beattrack

#pragma once
// The one engine-global random generator. Seed it once (headless runs take the seed from the
// command line) and every draw after that is reproducible on every platform.

#include <cstdint>

namespace engine {

/// A small, fast, portable generator (xoshiro128**); also usable on its own where a part of the
/// game needs a private stream that does not disturb the global one.
class RandomStream {
 public:
  explicit RandomStream(uint64_t seed = 0x2545F4914F6CDD1Dull) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  /// Integer in [min, max); reversed bounds are swapped first; equal bounds give the bound.
  int Range(int min, int max);
  /// Float in [min, max], both ends inclusive; reversed bounds allowed.
  float Range(float min, float max);
  /// Float in [0, 1], both ends inclusive.
  float Value();

 private:
  uint32_t s_[4];
};

namespace Random {
void InitState(uint64_t seed);
int Range(int min, int max);
float Range(float min, float max);
float value();
RandomStream& Global();
/// Smooth 2-D gradient noise in about [0, 1]; the same input always gives the same output.
float PerlinNoise(float x, float y);
}  // namespace Random

}  // namespace engine

/*
 * Produces repeatable pseudo-random numbers from a 128-bit state, plus a 2D gradient noise that
 * draws nothing from it. Seeding expands one 64-bit value into four state words, and the integer
 * and float draws then derive from the same 32-bit generator step, so the order of calls decides
 * the results. The static functions share one process-wide stream, so a draw anywhere shifts what
 * later callers get.
 */
#include "engine/Random.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must stay within 1 to 31, since a shift by 32 is undefined.
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void RandomStream::Seed(uint64_t seed) {
  // Each call advances seed by reference, so a and b differ.
  uint64_t a = SplitMix64(seed), b = SplitMix64(seed);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero forever under NextU32's xors, shifts and rotations.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomStream::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Saved before s_[1] changes below; the xors also build on each other, so reordering them
  // changes the sequence.
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// The larger bound is excluded, even after a swap: (2, 5) and (5, 2) both give 2 to 4. Equal
// bounds return without consuming a draw.
int RandomStream::Range(int min, int max) {
  if (min == max) return min;
  if (min > max) std::swap(min, max);
  // Widened first because max - min can overflow an int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Multiply-shift maps 32 random bits onto the span without a modulo bias worth noticing.
  const uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  // For (2, 5), a draw of 0x80000000 gives 3 * 2^31 >> 32 = 1, hence 3.
  return static_cast<int>(min + static_cast<int64_t>(r));
}

// 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
float RandomStream::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float RandomStream::Range(float min, float max) { return min + (max - min) * Value(); }

namespace {

RandomStream& GlobalStream() {
  static RandomStream stream;
  return stream;
}

// Ken Perlin's reference permutation, doubled to avoid index wrapping.
const int kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

inline int P(int i) { return kPerm[i & 255]; }
// The slope is zero at 0 and 1, so neighbouring cells join smoothly.
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

}  // namespace

RandomStream& Random::Global() { return GlobalStream(); }
void Random::InitState(uint64_t seed) { GlobalStream().Seed(seed); }
int Random::Range(int min, int max) { return GlobalStream().Range(min, max); }
float Random::Range(float min, float max) { return GlobalStream().Range(min, max); }
float Random::value() { return GlobalStream().Value(); }

// Blends gradients from the four cell corners, repeating every 256 units; whole-number coordinates
// give exactly 0.5.
float Random::PerlinNoise(float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  // Masking after floor also wraps negatives: -1 becomes 255.
  const int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
  const float xf = x - fx, yf = y - fy;
  const float u = Fade(xf), v = Fade(yf);
  const int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1), ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  const float x1 = Grad(aa, xf, yf) + u * (Grad(ba, xf - 1, yf) - Grad(aa, xf, yf));
  const float x2 = Grad(ab, xf, yf - 1) + u * (Grad(bb, xf - 1, yf - 1) - Grad(ab, xf, yf - 1));
  const float n = x1 + v * (x2 - x1);  // about [-1, 1]
  const float r = (n + 1.0f) * 0.5f;
  return r < 0 ? 0 : (r > 1 ? 1 : r);
}

}  // namespace engine

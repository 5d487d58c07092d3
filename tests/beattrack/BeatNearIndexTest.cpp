// The partner index must answer exactly as the plain scan it replaced: the first unconsumed
// candidate in list order near the beat by time or by z, for every float the reader can produce.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "BeatNearIndex.h"

namespace beattrack {
namespace {

using detail::BeatNearIndex;

int Scan(const std::vector<uint32_t>& members, const std::vector<bool>& removed, const std::vector<float>& times,
         const std::vector<float>& zs, float t, float z, float dt, float dz) {
  for (uint32_t i : members) {
    if (removed[i]) continue;
    if (std::fabs(times[i] - t) <= dt || std::fabs(zs[i] - z) <= dz) return static_cast<int>(i);
  }
  return -1;
}

// Values drawn from a small pool so equal values, both zeros, infinities and NaN all turn up.
float Draw(std::mt19937& rng) {
  static const float kSpecial[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                   3.4e38f, -3.4e38f, 1e-45f};
  std::uniform_int_distribution<int> pick(0, 19);
  const int k = pick(rng);
  if (k < 8) return kSpecial[k];
  return static_cast<float>(std::uniform_int_distribution<int>(-40, 40)(rng)) * 0.25f;
}

TEST(beatNearIndex, AnswersAsTheScanForEveryKindOfValue) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 400; ++round) {
    const size_t n = std::uniform_int_distribution<size_t>(0, 60)(rng);
    std::vector<float> times(n), zs(n);
    for (size_t i = 0; i < n; ++i) times[i] = Draw(rng), zs[i] = Draw(rng);
    // The builder's list is sorted by time with NaN last.
    std::stable_sort(times.begin(), times.end(), [](float a, float b) {
      if (std::isnan(a) != std::isnan(b)) return std::isnan(b);
      return a < b;
    });
    std::vector<uint32_t> members;
    for (size_t i = 0; i < n; ++i)
      if (rng() % 3 != 0) members.push_back(static_cast<uint32_t>(i));
    BeatNearIndex index(members, times, zs);
    std::vector<bool> removed(n, false);
    for (int q = 0; q < 80; ++q) {
      const float t = Draw(rng), z = Draw(rng);
      const float dt = q % 7 == 0 ? Draw(rng) : std::fabs(Draw(rng)), dz = q % 5 == 0 ? Draw(rng) : std::fabs(Draw(rng));
      ASSERT_EQ(index.FindFirstNear(t, z, dt, dz), Scan(members, removed, times, zs, t, z, dt, dz))
          << "round " << round << " query " << q << ": t=" << t << " z=" << z << " dt=" << dt << " dz=" << dz;
      if (n > 0 && q % 3 == 0) {
        const uint32_t gone = static_cast<uint32_t>(rng() % n);
        index.Remove(gone);  // members and non-members alike
        removed[gone] = true;
      }
    }
  }
}

}  // namespace
}  // namespace beattrack

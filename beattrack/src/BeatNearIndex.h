#pragma once
// The builder's partner lookup: among the beats of one type (the coins, or the obstacles), the
// first one in list order that is still unconsumed and near a given beat, where near means
// |dt| <= coinMergeSeconds or |dz| <= coinMergeSourceZ.
//
// Scanning every candidate for every beat made a layout quadratic in its beats (200k beats took
// seconds). Here the candidates are kept twice, by time and by z, each in a sorted array with a
// min-tree over their list positions: the beats near in time, and those near in z, are each one
// contiguous run of a sorted array (found by binary search), and the tree gives the smallest
// unconsumed list position in a run. A lookup and a removal cost O(log n).
//
// The answer is exactly the scan's, for every float including infinities, NaN and -0: the runs
// are found with the scan's own comparison (std::fabs(a - b) <= limit, in float), which for sorted
// values is true on one contiguous run. Internal to beattrack; tested against the plain scan.

#include <cstdint>
#include <span>
#include <vector>

namespace beattrack::detail {

class BeatNearIndex {
 public:
  /// `members`: the list positions of the candidates, ascending. `times` and `zs`: the values of
  /// every list position; times ascending in list order with NaN last (as SortedBeats orders them).
  BeatNearIndex(std::span<const uint32_t> members, std::span<const float> times, std::span<const float> zs);

  /// The smallest list position of a candidate still in the index with |time - t| <= dt or
  /// |z - zCentre| <= dz, or -1.
  int FindFirstNear(float t, float zCentre, float dt, float dz) const;

  /// Takes a list position out (a consumed beat); nothing happens when it is not a candidate.
  void Remove(uint32_t position);

 private:
  // Minimum over slots; a removed slot holds kNone.
  class MinTree {
   public:
    void Assign(std::span<const uint32_t> values);
    void Clear(size_t slot);
    uint32_t Min(size_t lo, size_t hi) const;  // over [lo, hi)

   private:
    size_t leaves_ = 1;
    std::vector<uint32_t> nodes_;
  };

  struct Run {
    size_t lo = 0, hi = 0;
  };
  // The run of `sorted` (ascending, its first `numbers` values not NaN, the rest NaN) whose values
  // lie within `limit` of `centre`.
  static Run NearRun(std::span<const float> sorted, size_t numbers, float centre, float limit);

  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr uint32_t kNotMember = UINT32_MAX;

  std::vector<float> byTime_;              // candidate times, in list order
  std::vector<float> byZ_;                 // candidate z values, ascending, NaN last
  size_t timeNumbers_ = 0, zNumbers_ = 0;  // how many of each are not NaN
  std::vector<uint32_t> timeSlot_;         // per list position: its slot in byTime_, or kNotMember
  std::vector<uint32_t> zSlot_;            // per list position: its slot in byZ_
  MinTree timeTree_, zTree_;
};

}  // namespace beattrack::detail

#include "BeatNearIndex.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace beattrack::detail {

// ---- MinTree ------------------------------------------------------------------------------------

void BeatNearIndex::MinTree::Assign(std::span<const uint32_t> values) {
  leaves_ = 1;
  while (leaves_ < values.size()) leaves_ *= 2;
  nodes_.assign(2 * leaves_, kNone);
  std::copy(values.begin(), values.end(), nodes_.begin() + static_cast<std::ptrdiff_t>(leaves_));
  for (size_t i = leaves_ - 1; i > 0; --i) nodes_[i] = std::min(nodes_[2 * i], nodes_[2 * i + 1]);
}

void BeatNearIndex::MinTree::Clear(size_t slot) {
  size_t i = slot + leaves_;
  nodes_[i] = kNone;
  for (i /= 2; i > 0; i /= 2) nodes_[i] = std::min(nodes_[2 * i], nodes_[2 * i + 1]);
}

uint32_t BeatNearIndex::MinTree::Min(size_t lo, size_t hi) const {
  uint32_t best = kNone;
  for (lo += leaves_, hi += leaves_; lo < hi; lo /= 2, hi /= 2) {
    if (lo & 1) best = std::min(best, nodes_[lo++]);
    if (hi & 1) best = std::min(best, nodes_[--hi]);
  }
  return best;
}

// ---- The index ----------------------------------------------------------------------------------

BeatNearIndex::BeatNearIndex(std::span<const uint32_t> members, std::span<const float> times,
                             std::span<const float> zs)
    : timeSlot_(times.size(), kNotMember), zSlot_(times.size(), kNotMember) {
  const size_t m = members.size();
  byTime_.reserve(m);
  for (size_t k = 0; k < m; ++k) {
    byTime_.push_back(times[members[k]]);
    timeSlot_[members[k]] = static_cast<uint32_t>(k);
  }
  timeNumbers_ = static_cast<size_t>(
      std::partition_point(byTime_.begin(), byTime_.end(), [](float v) { return !std::isnan(v); }) - byTime_.begin());
  timeTree_.Assign(members);

  // By z: a stable order of the members, NaN last; equal values keep list order (any order would do).
  std::vector<uint32_t> order(members.begin(), members.end());
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const float za = zs[a], zb = zs[b];
    if (std::isnan(za) != std::isnan(zb)) return std::isnan(zb);
    return za < zb;
  });
  byZ_.reserve(m);
  for (size_t k = 0; k < m; ++k) {
    byZ_.push_back(zs[order[k]]);
    zSlot_[order[k]] = static_cast<uint32_t>(k);
    if (!std::isnan(byZ_.back())) zNumbers_ = k + 1;
  }
  zTree_.Assign(order);
}

BeatNearIndex::Run BeatNearIndex::NearRun(std::span<const float> sorted, size_t numbers, float centre, float limit) {
  // No value is near a NaN centre, nor within a NaN or negative limit (-0 is a limit of 0).
  if (std::isnan(centre) || !(limit >= 0.0f)) return {};
  const auto first = sorted.begin(), last = sorted.begin() + static_cast<std::ptrdiff_t>(numbers);
  auto at = [&](auto it) { return static_cast<size_t>(it - first); };
  if (std::isinf(centre)) {
    // inf - inf is NaN, never near; every other value is infinitely far, near only to an infinite limit.
    if (!std::isinf(limit)) return {};
    if (centre > 0) return {0, at(std::lower_bound(first, last, centre))};
    return {at(std::upper_bound(first, last, centre)), numbers};
  }
  // Before the run: below the centre and too far. In the run: near. After it: above and too far.
  // float subtraction is monotone, so each test changes value once along the sorted values.
  const auto lo = std::partition_point(first, last, [&](float v) { return v < centre && !(std::fabs(v - centre) <= limit); });
  const auto hi = std::partition_point(lo, last, [&](float v) { return v <= centre || std::fabs(v - centre) <= limit; });
  return {at(lo), at(hi)};
}

int BeatNearIndex::FindFirstNear(float t, float zCentre, float dt, float dz) const {
  const Run byTime = NearRun(byTime_, timeNumbers_, t, dt);
  const Run byZ = NearRun(byZ_, zNumbers_, zCentre, dz);
  const uint32_t best = std::min(timeTree_.Min(byTime.lo, byTime.hi), zTree_.Min(byZ.lo, byZ.hi));
  return best == kNone ? -1 : static_cast<int>(best);
}

void BeatNearIndex::Remove(uint32_t position) {
  if (position >= timeSlot_.size() || timeSlot_[position] == kNotMember) return;
  timeTree_.Clear(timeSlot_[position]);
  zTree_.Clear(zSlot_[position]);
  timeSlot_[position] = kNotMember;
}

}  // namespace beattrack::detail

#pragma once
// A list of rewards waiting for an earned ad. Main thread only. Every change bumps a revision, so
// a reward routine can tell whether the list it paid from has been replaced since.

#include <cstdint>
#include <utility>
#include <vector>

#include "game/ads/ADCompleteDelegate.h"

namespace game {

class ADCompleteEvent {
 public:
  using Id = uint64_t;

  /// Adds a callback; returns an id for Remove (an empty callback is ignored and gets 0).
  Id Add(ADCompleteDelegate callback) {
    if (!callback) return 0;
    entries_.push_back({++nextId_, std::move(callback)});
    ++revision_;
    return nextId_;
  }
  /// Removes one callback; false when it is not there.
  bool Remove(Id id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first != id) continue;
      entries_.erase(it);
      ++revision_;
      return true;
    }
    return false;
  }
  void Clear() {
    if (entries_.empty()) return;
    entries_.clear();
    ++revision_;
  }
  /// Calls every callback on a copy of the list, so a callback may change the list.
  void Invoke() const {
    const auto copy = entries_;
    for (const auto& e : copy) e.second();
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  uint64_t revision() const { return revision_; }

 private:
  std::vector<std::pair<Id, ADCompleteDelegate>> entries_;
  Id nextId_ = 0;
  uint64_t revision_ = 0;
};

}  // namespace game

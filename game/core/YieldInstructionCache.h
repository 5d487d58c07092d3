#pragma once
// Shared wait objects, one per distinct duration, so routines that wait allocate nothing after
// the first use of each duration. Keys compare as exact floats: 0.5 and 0.5000001 are two entries.

#include <unordered_map>

#include "engine/Routine.h"

namespace game {

struct YieldInstructionCache {
  static inline const engine::WaitForEndOfFrame WaitForEndOfFrame{};
  static inline const engine::WaitForFixedUpdate WaitForFixedUpdate{};

  static const engine::WaitForSeconds& WaitForSeconds(float seconds) {
    auto it = TimeInterval().find(seconds);
    if (it == TimeInterval().end()) it = TimeInterval().emplace(seconds, engine::WaitForSeconds(seconds)).first;
    return it->second;
  }

 private:
  // std::hash<float> and == are exactly the exact-float comparer the cache wants.
  static std::unordered_map<float, engine::WaitForSeconds>& TimeInterval() {
    static std::unordered_map<float, engine::WaitForSeconds> cache;
    return cache;
  }
};

}  // namespace game

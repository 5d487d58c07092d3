#pragma once
// Small helpers for building levels in tests, and a scripted random source.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "beattrack/BeatLevelData.h"
#include "beattrack/BeatRandom.h"

namespace beattrack::test {

inline BeatData Beat(std::string id, float time, float z, std::string type) {
  BeatData b;
  b.id = std::move(id);
  b.time = time;
  b.z = z;
  b.type = std::move(type);
  return b;
}

/// prefix + number. (Not `"b" + std::to_string(i)`: GCC 12 at -O3 warns falsely (-Wrestrict) there.)
inline std::string Id(const char* prefix, int number) { return std::string(prefix).append(std::to_string(number)); }

inline BeatLevelData Level(float duration, std::vector<BeatData> beats, int number = 1) {
  BeatLevelData l;
  l.level = number;
  l.duration = duration;
  l.beats = std::move(beats);
  return l;
}

/// Answers queued values (default `fallback`) and records every call's bounds.
class ScriptedRandom final : public IBeatRandom {
 public:
  explicit ScriptedRandom(std::vector<int32_t> values = {}, int32_t fallback = 0)
      : values_(values.begin(), values.end()), fallback_(fallback) {}
  int32_t Range(int32_t lo, int32_t hi) override {
    calls.emplace_back(lo, hi);
    if (values_.empty()) return fallback_;
    const int32_t v = values_.front();
    values_.pop_front();
    return v;
  }
  std::vector<std::pair<int32_t, int32_t>> calls;

 private:
  std::deque<int32_t> values_;
  int32_t fallback_;
};

}  // namespace beattrack::test

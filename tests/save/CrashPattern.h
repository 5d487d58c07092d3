#pragma once
// What the crash test's child saves: save number n goes to key n % kKeyCount with a value made
// from n alone, so the parent can tell exactly which save a value on disk came from.

#include <bit>
#include <cstdint>
#include <string>

#include "engine/SaveStore.h"

namespace crashpattern {

inline constexpr int kKeyCount = 6;
inline constexpr int kReportFd = 3;  // the child writes each returned save number here

inline const char* KeyName(int k) {
  static const char* const names[kKeyCount] = {"coin", "fillAmount", "ReviewCompleted", "selectedName", "history", "longText"};
  return names[k];
}

inline int KeyOf(int64_t seq) { return static_cast<int>(seq % kKeyCount); }

inline uint64_t Mix(uint64_t x) {  // splitmix64
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Text that differs from every other save's all the way through, so a torn write cannot pass.
inline std::string Text(int64_t seq, size_t size) {
  std::string s = "save " + std::to_string(seq) + ":";
  s.reserve(size);
  uint64_t state = static_cast<uint64_t>(seq);
  while (s.size() < size) {
    state = Mix(state);
    for (int i = 0; i < 8 && s.size() < size; ++i) s += static_cast<char>('a' + ((state >> (8 * i)) & 0xff) % 26);
  }
  return s;
}

inline engine::SaveValue ValueFor(int64_t seq) {
  const uint64_t m = Mix(static_cast<uint64_t>(seq));
  switch (KeyOf(seq)) {
    case 0: return static_cast<int32_t>(seq);
    case 1: return std::bit_cast<float>(static_cast<uint32_t>(m));  // any bit pattern, NaNs included
    case 2: return (m & 1) != 0;
    case 3: return "chibi " + std::to_string(seq);
    case 4: return Text(seq, 3000);       // spills into an overflow page
    default: return Text(seq, 64 * 1024);  // many pages: a kill can land inside its commit
  }
}

}  // namespace crashpattern

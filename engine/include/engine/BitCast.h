#pragma once
// std::bit_cast where the standard library has it (libc++ 13, emscripten 3.1's, does not); the
// compiler builtin it is made of everywhere else.

#include <bit>
#include <type_traits>

namespace engine {

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace engine

#pragma once
// The coroutine support types, named once for the engine. Standard libraries that predate C++20's
// <coroutine> (libc++ 13, as shipped with emscripten 3.1) still carry the same types under
// <experimental/coroutine>, and their clang accepts them in C++20 mode; everything in the engine
// spells the names below so one source builds on both.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
template <typename Promise = void>
using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
using SuspendNever = std::suspend_never;
}  // namespace engine
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine {
template <typename Promise = void>
using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
using SuspendNever = std::experimental::suspend_never;
}  // namespace engine
#else
#error "engine/Coroutine.h: this standard library has no coroutine support"
#endif

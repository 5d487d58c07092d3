/*
 * Replaces the global new and delete operators so that heap use through them can be counted. Every
 * form of new goes through Take or TakeAligned, which count the request and then allocate, and
 * every form of delete ends in Give. The bench functions read the running totals and arm an
 * optional trap that stops the process at an allocation.
 */
#include "CountingAllocator.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free, which GCC's mismatch check cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Relaxed atomics keep the totals exact across threads but do not order any other memory.
std::atomic<long> gAllocations{0};
std::atomic<long> gFrees{0};
std::atomic<bool> gTrapArmed{false};

bool TrapWanted() {
  // The environment is read once, at the first allocation made while armed; later changes have no
  // effect. Unset, empty or starting with '0' means off.
  static const bool wanted = [] {
    const char* v = std::getenv("CROWDRUN_BENCH_TRAP_ALLOCS");
    return v && *v && *v != '0';
  }();
  return wanted;
}

void Count() {
  // Counted before the allocation is tried, so a failed request counts too.
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gTrapArmed.load(std::memory_order_relaxed) && TrapWanted()) {
    gTrapArmed.store(false, std::memory_order_relaxed);  // once: the debugger shows the first one
    std::raise(SIGTRAP);
  }
}

void* Take(std::size_t n) {
  Count();
  // malloc(0) may return null, which the throwing forms would take for failure, so zero bytes
  // become one.
  return std::malloc(n ? n : 1);
}

void* TakeAligned(std::size_t n, std::align_val_t al) {
  Count();
  // posix_memalign rejects alignments smaller than a pointer, so 4 becomes 8 where pointers have 8
  // bytes.
  const std::size_t a = static_cast<std::size_t>(al) < sizeof(void*) ? sizeof(void*) : static_cast<std::size_t>(al);
  void* p = nullptr;
  return posix_memalign(&p, a, n ? n : 1) == 0 ? p : nullptr;
}

void Give(void* p) noexcept {
  // Deleting null is legal and releases nothing, so it is not counted.
  if (!p) return;
  gFrees.fetch_add(1, std::memory_order_relaxed);
  // free also accepts memory from posix_memalign, so one function serves the plain and aligned
  // forms.
  std::free(p);
}

}  // namespace

long bench::HeapAllocations() { return gAllocations.load(std::memory_order_relaxed); }
long bench::HeapFrees() { return gFrees.load(std::memory_order_relaxed); }
void bench::SetAllocationTrapArmed(bool armed) { gTrapArmed.store(armed, std::memory_order_relaxed); }

// ---- new ----
void* operator new(std::size_t n) {
  if (void* p = Take(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Take(n)) return p;
  throw std::bad_alloc();
}
// The nothrow forms hand a null result to the caller instead of throwing.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void* operator new(std::size_t n, std::align_val_t al) {
  if (void* p = TakeAligned(n, al)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t al) {
  if (void* p = TakeAligned(n, al)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept { return TakeAligned(n, al); }
void* operator new[](std::size_t n, std::align_val_t al, const std::nothrow_t&) noexcept { return TakeAligned(n, al); }

// ---- delete ----
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
// Sizes and alignments are ignored, as free needs only the pointer.
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete(void* p, std::align_val_t) noexcept { Give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Give(p); }

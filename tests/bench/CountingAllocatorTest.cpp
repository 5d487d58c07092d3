// The allocation counts the benchmarks gate on must see every way C++ code reaches the heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "CountingAllocator.h"

namespace {

// An alignment of 64 is above what plain operator new guarantees on common platforms, so C++17
// code allocating this type calls the std::align_val_t forms.
struct alignas(64) Wide {
  float lane[16];
};

// The replaceable functions are called directly: a new-expression paired with its delete may be
// optimised away, a direct call may not.
TEST(CountingAllocator, CountsEveryFormOfNewAndDelete) {
  // Being constexpr and passed by value, it can be used in the lambdas below without a capture.
  constexpr auto kAlign = std::align_val_t{64};
  // Each case pairs an allocation with the matching form of delete, since mixing forms is
  // undefined behaviour. The alignment is what the returned pointer must satisfy, by default that
  // of std::max_align_t; the aligned cases set it to 64.
  struct Case {
    const char* form;
    std::function<void*()> take;
    std::function<void(void*)> give;
    size_t alignment = alignof(std::max_align_t);
  };
  const Case cases[] = {
      {"plain", [] { return ::operator new(24); }, [](void* p) { ::operator delete(p); }},
      {"plain, sized delete", [] { return ::operator new(24); }, [](void* p) { ::operator delete(p, 24); }},
      {"array", [] { return ::operator new[](24); }, [](void* p) { ::operator delete[](p); }},
      {"array, sized delete", [] { return ::operator new[](24); }, [](void* p) { ::operator delete[](p, 24); }},
      {"nothrow", [] { return ::operator new(24, std::nothrow); }, [](void* p) { ::operator delete(p, std::nothrow); }},
      {"array nothrow", [] { return ::operator new[](24, std::nothrow); },
       [](void* p) { ::operator delete[](p, std::nothrow); }},
      {"aligned", [] { return ::operator new(24, kAlign); }, [](void* p) { ::operator delete(p, kAlign); }, 64},
      {"aligned, sized delete", [] { return ::operator new(24, kAlign); },
       [](void* p) { ::operator delete(p, 24, kAlign); }, 64},
      {"aligned array", [] { return ::operator new[](24, kAlign); }, [](void* p) { ::operator delete[](p, kAlign); }, 64},
      {"aligned array, sized delete", [] { return ::operator new[](24, kAlign); },
       [](void* p) { ::operator delete[](p, 24, kAlign); }, 64},
      {"aligned nothrow", [] { return ::operator new(24, kAlign, std::nothrow); },
       [](void* p) { ::operator delete(p, kAlign, std::nothrow); }, 64},
      {"aligned array nothrow", [] { return ::operator new[](24, kAlign, std::nothrow); },
       [](void* p) { ::operator delete[](p, kAlign, std::nothrow); }, 64},
      {"zero bytes", [] { return ::operator new(0); }, [](void* p) { ::operator delete(p); }},
  };
  for (const Case& c : cases) {
    // The counters run for the whole process, so only differences mean anything. Taking the start
    // values inside the loop keeps the table's own allocations, and those of earlier cases, out of
    // the count.
    const long news = bench::HeapAllocations(), frees = bench::HeapFrees();
    void* p = c.take();
    // This holds for the zero-byte case too: operator new(0) must return a non-null pointer, and
    // that pointer still has to be freed and counted.
    ASSERT_NE(p, nullptr) << c.form;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.alignment, 0u) << c.form;
    c.give(p);
    EXPECT_EQ(bench::HeapAllocations() - news, 1) << c.form;
    EXPECT_EQ(bench::HeapFrees() - frees, 1) << c.form;
  }
  // Deleting nothing is no free.
  const long frees = bench::HeapFrees();
  ::operator delete(nullptr);
  EXPECT_EQ(bench::HeapFrees(), frees);
}

// Here the allocations come from library code instead of direct calls. The inner scope matters:
// both objects must be destroyed before the frees are counted.
TEST(CountingAllocator, SeesTheLibraryAndOverAlignedTypes) {
  const long news = bench::HeapAllocations(), frees = bench::HeapFrees();
  {
    std::vector<Wide> wide(3);  // the library's allocator takes the aligned form for these
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.data()) % 64, 0u);
    // make_shared places the object and its reference counts in one block, so it adds one
    // allocation and the vector's buffer the other, which makes the 2 expected below.
    auto shared = std::make_shared<Wide>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(shared.get()) % 64, 0u);
  }
  EXPECT_EQ(bench::HeapAllocations() - news, 2);
  EXPECT_EQ(bench::HeapFrees() - frees, 2);
}

}  // namespace

#pragma once
// Heap allocations counted across the benchmark binary: link `crowdrun_bench_alloc` and read the
// counter around the measured work. A steady-state frame should show 0.

namespace bench {

/// Global operator new calls so far in this process.
long HeapAllocations();

}  // namespace bench

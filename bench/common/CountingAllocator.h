#pragma once
// Heap traffic counted across a benchmark binary: link `crowdrun_bench_alloc` and read the counters
// around the measured work. Every replaceable form of the global operator new and delete is
// counted (plain, array, aligned, nothrow, sized). Memory a C library takes with malloc directly
// (a GL driver, SQLite) is not seen. A steady-state frame should show 0 allocations.
//
// Finding the culprit: with CROWDRUN_BENCH_TRAP_ALLOCS=1 in the environment, an allocation made
// while the trap is armed (see AllocationMeter in SteadyState.h) raises SIGTRAP, so
//   CROWDRUN_BENCH_TRAP_ALLOCS=1 gdb -ex run -ex bt --args build/release/bench/render/render_bench
// stops at the first steady-state allocation with its call stack.

namespace bench {

/// Calls of any global operator new so far in this process.
long HeapAllocations();
/// Calls of any global operator delete on a non-null pointer so far in this process.
long HeapFrees();
/// Arms or disarms the allocation trap (it fires only when the environment asks for it).
void SetAllocationTrapArmed(bool armed);

}  // namespace bench

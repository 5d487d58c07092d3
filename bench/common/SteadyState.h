#pragma once
// Allocation checks for benchmarks of a frame or a step. Wrap the measured work of each iteration
// in an AllocationMeter, then report: the counter is the average per iteration over the whole run,
// and a steady-state count above zero fails the benchmark and the binary's exit status (use
// CROWDRUN_BENCHMARK_MAIN instead of BENCHMARK_MAIN), so a script can gate on it.
//
//   bench::AllocationMeter allocs;
//   for (auto _ : state) {
//     allocs.Begin();
//     world.Frame(kStep);
//     allocs.End();
//   }
//   allocs.ExpectNone(state, "allocs/frame");

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "CountingAllocator.h"

namespace bench {

/// Whether any benchmark of this binary failed a check or its set-up.
inline bool& AnyFailed() {
  static bool failed = false;
  return failed;
}

/// Fails the running benchmark (its set-up did not work, or a check did not hold).
inline void Fail(benchmark::State& state, const std::string& why) {
  AnyFailed() = true;
  state.SkipWithError(why.c_str());
}

/// Counts heap allocations inside Begin/End pairs; everything between End and the next Begin is
/// left out (set-up, resets, the benchmark loop itself).
class AllocationMeter {
 public:
  void Begin() {
    SetAllocationTrapArmed(true);
    start_ = HeapAllocations();
  }
  void End() {
    total_ += HeapAllocations() - start_;
    SetAllocationTrapArmed(false);
  }
  long total() const { return total_; }

  /// Reports the average per iteration as `name`.
  void Report(benchmark::State& state, const char* name) const {
    state.counters[name] = benchmark::Counter(static_cast<double>(total_), benchmark::Counter::kAvgIterations);
  }
  /// Reports as Report does, and fails the benchmark when the measured work allocated at all.
  void ExpectNone(benchmark::State& state, const char* name) const {
    Report(state, name);
    if (total_ == 0 || state.iterations() == 0) return;
    char why[160];
    std::snprintf(why, sizeof why, "steady state allocated: %s = %.3f (%ld in %lld iterations)", name,
                  static_cast<double>(total_) / static_cast<double>(state.iterations()), total_,
                  static_cast<long long>(state.iterations()));
    Fail(state, why);
  }

 private:
  long start_ = 0;
  long total_ = 0;
};

}  // namespace bench

/// BENCHMARK_MAIN, with a non-zero exit when a benchmark failed a check or its set-up.
#define CROWDRUN_BENCHMARK_MAIN()                                       \
  int main(int argc, char** argv) {                                     \
    ::benchmark::Initialize(&argc, argv);                               \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    ::benchmark::RunSpecifiedBenchmarks();                              \
    ::benchmark::Shutdown();                                            \
    return ::bench::AnyFailed() ? 1 : 0;                                \
  }                                                                     \
  int main(int, char**)

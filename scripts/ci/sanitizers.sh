#!/usr/bin/env bash
# CI's sanitizer step. The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (the
# asan preset); then, under ThreadSanitizer (the tsan preset), the tests whose code runs on more
# than one thread: the main-thread dispatcher, the log, the analytics stand-in and the house ad
# network's worker callbacks (with the ad manager's reward contract and soak that rely on them),
# and the save store and cache (their crash and fault tests run child processes beside them).
#
#   scripts/ci/sanitizers.sh [asan|tsan]...   (default: both)
#
# SANITIZER_JOBS sets the build and test parallelism (default: the machine's cores).
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs="${SANITIZER_JOBS:-$(nproc 2>/dev/null || echo 2)}"
steps=("$@")
./scripts/ci/clang-deps.sh
[ "${#steps[@]}" -eq 0 ] && steps=(asan tsan)

tsan_tests='DispatcherTest|LogTest|LocalAnalyticsSdk|NetworkTest|RewardKnobs|RewardContract|RewardTiming|'
tsan_tests+='RewardRegistration|AdsSoak|save_|DiskCache'
tsan_targets=(engine_tests game_flow_tests game_core_tests services_tests game_ads_tests save_store_tests
              save_crash_tests save_crash_child save_fault_tests)

for step in "${steps[@]}"; do
  case "$step" in
    asan)
      export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
      export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
      cmake --preset asan
      cmake --build --preset asan -j "$jobs"
      ctest --preset asan -j "$jobs"

      ;;
    tsan)
      cmake --preset tsan
      cmake --build --preset tsan -j "$jobs" --target "${tsan_targets[@]}"
      # ThreadSanitizer needs a fixed address layout on kernels with many random mmap bits.
      TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}" \
        setarch "$(uname -m)" -R ctest --preset tsan -j "$jobs" -R "$tsan_tests"
      ;;
    *)
      echo "sanitizers.sh: unknown step '$step' (asan or tsan)" >&2
      exit 2
      ;;
  esac
done

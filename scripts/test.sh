#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything with warnings as errors and runs every test.
# Each step's wall time is printed as it ends, so a slow step shows in CI's log.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
started=$(date +%s)

step() {
  local name="$1" t
  shift
  t=$(date +%s)
  "$@"
  echo "test.sh: $name took $(( $(date +%s) - t )) s ($(( $(date +%s) - started )) s in all)"
}

build_and_test_ci() {
  cmake --preset ci
  cmake --build --preset ci -j "$jobs"
  ctest --preset ci -j "$jobs"
}

step setup ./scripts/setup.sh
step "ci build and tests" build_and_test_ci
step bench-allocs ./scripts/ci/bench-allocs.sh build/ci
step asan env SANITIZER_JOBS="$jobs" ./scripts/ci/sanitizers.sh asan
step tsan env SANITIZER_JOBS="$jobs" ./scripts/ci/sanitizers.sh tsan
step fuzz env FUZZ_BUILD_JOBS="$jobs" ./scripts/ci/fuzz-smoke.sh
step web ./scripts/ci/web-e2e.sh  # the browser build and its tests in Chromium

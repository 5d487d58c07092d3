#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs each for SECONDS (default 60). Fails
# when a target finds a crash: the input is kept under build/fuzz/artifacts/ and belongs, once
# fixed, in tests/fuzz/<target>/corpus/ as a regression case.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# What a run finds that is new goes to build/fuzz/corpus/<target>/ (never into the source tree);
# the seeds in tests/fuzz/<target>/corpus/ (and the shipped level database) are read from there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
case "$seconds" in ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;; esac

./scripts/ci/clang-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for dir in tests/fuzz/*/; do
    [ -d "$dir/corpus" ] && targets+=("$(basename "$dir")")
  done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Each target runs on one core, so they run side by side, FUZZ_JOBS at a time (default: the
# machine's cores): the same seconds per target in a fraction of the wall time.
fuzz_one() {
  local t="$1" bin="build/fuzz/fuzz/fuzz_$1" work="build/fuzz/corpus/$1" artifacts="build/fuzz/artifacts/$1/"
  local log="build/fuzz/$1.log" seeds=("tests/fuzz/$1/corpus")
  [ "$t" = level_database ] && seeds+=("assets/LevelDesign")
  mkdir -p "$work" "$artifacts"
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "${seeds[@]}" >"$log" 2>&1; then
    local runs corpus
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    corpus=$(find "$work" -type f | wc -l)
    echo "fuzz: $t: ${runs:-?} runs in ${seconds}s, $corpus inputs in its corpus, no crash"
  else
    echo "fuzz: $t FAILED; the last lines of $log:" >&2
    tail -n 40 "$log" >&2
    ls -1 "$artifacts" >&2 || true
    return 1
  fi
}

for t in "${targets[@]}"; do
  [ -x "build/fuzz/fuzz/fuzz_$t" ] || { echo "fuzz.sh: no target '$t' (build/fuzz/fuzz/fuzz_$t)" >&2; exit 2; }
done
fuzz_jobs="${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"
case "$fuzz_jobs" in ''|*[!0-9]*|0) echo "fuzz.sh: FUZZ_JOBS must be a whole number above 0, not '$fuzz_jobs'" >&2; exit 2 ;; esac
status=0
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$fuzz_jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  echo "fuzz: $t for ${seconds}s"
  fuzz_one "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"

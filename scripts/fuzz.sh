#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs each for SECONDS (default 60), one after
# the other. Fails when a target finds a crash: the input is kept under build/fuzz/artifacts/ and
# belongs, once fixed, in tests/fuzz/<target>/corpus/ as a regression case.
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

./scripts/ci/fuzz-deps.sh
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
status=0
for t in "${targets[@]}"; do
  bin="build/fuzz/fuzz/fuzz_$t"
  [ -x "$bin" ] || { echo "fuzz.sh: no target '$t' ($bin)" >&2; exit 2; }
  work="build/fuzz/corpus/$t"
  artifacts="build/fuzz/artifacts/$t/"
  mkdir -p "$work" "$artifacts"
  seeds=("tests/fuzz/$t/corpus")
  [ "$t" = level_database ] && seeds+=("assets/LevelDesign")
  log="build/fuzz/$t.log"
  echo "fuzz: $t for ${seconds}s"
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    corpus=$(find "$work" -type f | wc -l)
    echo "fuzz: $t: ${runs:-?} runs in ${seconds}s, $corpus inputs in its corpus, no crash"
  else
    status=1
    echo "fuzz: $t FAILED; the last lines of $log:" >&2
    tail -n 40 "$log" >&2
    ls -1 "$artifacts" >&2 || true
  fi
done
exit "$status"

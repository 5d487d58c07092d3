#!/usr/bin/env bash
# Runs every frame and step benchmark briefly and fails if any of them allocates on the heap in
# steady state. Only allocation counts decide: times on a shared CI machine are noise, so they
# are printed but never checked. Builds nothing: point it at a build directory (default build/ci).
#
#   scripts/ci/bench-allocs.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/ci}"
if [ ! -d "$build" ]; then
  echo "bench-allocs: no build directory '$build'" >&2
  exit 2
fi

# binary (relative to the build directory) and the benchmarks of it that measure a frame or a step.
checks=(
  "bench/engine/engine_bench    BM_PhysicsStepCrowdVsRoad|BM_FrameOfEmptyUpdates|BM_FrameStartingRoutines"
  "bench/tween/tween_bench      BM_Advance20000Tweens|BM_Frame20000Tweens|BM_StartAndKill1000PerFrame"
  "bench/stage/stage_bench      BM_StageFrameWithoutCrowd"
  "bench/render/render_bench    ^Build$|^BuildAndSubmit$"
  "bench/pool/pool_bench        BM_FetchAndReturn1000"
  "bench/crowd/crowd_bench      BM_CrowdFrame|BM_GateTimesFour|BM_ThousandUnitsDying"
  "bench/game_frame/game_frame_bench BM_GameFrameRunning"
  "bench/ads/ads_bench          BM_AdLoadAnswered|BM_BannerLoadAnswered"
)

ran=0
failed=()
for check in "${checks[@]}"; do
  read -r binary filter <<<"$check"
  path="$build/$binary"
  if [ ! -x "$path" ]; then
    echo "bench-allocs: $binary not built here; skipped"
    continue
  fi
  echo "bench-allocs: $binary ($filter)"
  ran=$((ran + 1))
  # The benchmark binaries exit non-zero when a steady-state count is above 0 or a set-up failed.
  if ! timeout 600 "$path" --benchmark_filter="$filter" --benchmark_min_time=0.05 --benchmark_color=false; then
    failed+=("$binary")
  fi
done

if [ "$ran" -eq 0 ]; then
  echo "bench-allocs: no benchmark binaries under '$build' (were benchmarks built?)" >&2
  exit 2
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "bench-allocs: FAILED: ${failed[*]} (a steady-state frame or step allocated, or its set-up failed)" >&2
  exit 1
fi
echo "bench-allocs: every frame and step benchmark ran without a steady-state allocation"

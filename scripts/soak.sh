#!/usr/bin/env bash
# A long campaign as a player would play it, to show that long play does not leak: runs
# `crowdrun-sim --campaign RUNS --bot greedy` (500 by default) on a fresh save and prints, from
# its report, the figures a leak would move:
#   - resident memory at the start of run 50 and of the last run (within 5 %);
#   - the unit pool created no unit after the warm-up (it is filled to its ceiling ahead of play);
#   - the unit pool and the track object pool (idle, on loan, ever created) and the live engine
#     objects, between runs: after the warm-up nothing may be created that is not given back;
#   - the most heap allocations one frame of the road made, after the warm-up: none allowed (the
#     run's end, the finish, the card's chain and the panels, is shown apart and not judged).
# Exits 1 when a figure says leak or a road frame allocated, 0 otherwise.
#
#   scripts/soak.sh [RUNS] [SEED]
#
# BUILD_DIR picks a build that already has crowdrun-sim (default: builds the release preset).
# The report is kept in $BUILD_DIR/soak.json. Needs python3 to read it.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-500}"
seed="${2:-1}"
case "$runs" in ''|*[!0-9]*) echo "soak.sh: RUNS must be a whole number, not '$runs'" >&2; exit 2 ;; esac
case "$seed" in ''|*[!0-9]*) echo "soak.sh: SEED must be a whole number, not '$seed'" >&2; exit 2 ;; esac
if [ "$runs" -lt 100 ]; then echo "soak.sh: RUNS must be at least 100 (the warm-up is 50)" >&2; exit 2; fi
command -v python3 >/dev/null || { echo "soak.sh: needs python3 to read the report (apt-get install python3)" >&2; exit 2; }

build="${BUILD_DIR:-}"
if [ -z "$build" ]; then
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${SOAK_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target crowdrun-sim
fi
sim="$build/apps/crowdrun-sim/crowdrun-sim"
[ -x "$sim" ] || { echo "soak.sh: no simulator at $sim" >&2; exit 2; }

save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
report="$build/soak.json"
echo "soak: $runs runs of the campaign, bot greedy, seed $seed"
start=$(date +%s)
"$sim" --campaign "$runs" --bot greedy --seed "$seed" --json --rss --save-dir "$save" >"$report" 2>"$build/soak.log"
echo "soak: played in $(( $(date +%s) - start )) s; report in $report"

python3 - "$report" <<'EOF'
import json, sys

WARM_UP = 50
report = json.load(open(sys.argv[1]))
runs = report["runs"]
warm, last = runs[WARM_UP - 1], runs[-1]
after = runs[WARM_UP - 1:]
leak = False

def say(ok, text, bad="LEAK"):
    global leak
    leak |= not ok and bad != "note"
    print(("  ok    " if ok else f"  {bad:<6}") + text)

def growth(a, b):
    return (b - a) / a * 100

print(f"final stage {report['final_stage']}, team size {report['team_size_level']}, "
      f"income level {report['income_level']}, coins {report['coins']}")

# The crowd is held at the unit pool's ceiling, so the pool's high-water mark is reached early and
# memory after the warm-up has nothing left to grow for: run 50 against the last run is the verdict.
g50 = growth(warm["rss_kb"], last["rss_kb"])
say(abs(g50) <= 5, f"resident memory: {warm['rss_kb']} kB at run {WARM_UP}, {last['rss_kb']} kB at run {last['run']} "
    f"({g50:+.1f} %)")
half = runs[len(runs) // 2 - 1]
print(f"          over the second half: {half['rss_kb']} kB at run {half['run']} "
      f"({growth(half['rss_kb'], last['rss_kb']):+.1f} %)")

for pool in ("unit_pool", "track_pool"):
    given_back = all(r[pool]["idle"] + r[pool]["active"] == r[pool]["created"] for r in after)
    created = [r[pool]["created"] for r in after]
    say(given_back, f"{pool}: idle + on loan = created between every two runs from run {WARM_UP} on "
        f"(run {WARM_UP}: {warm[pool]}, run {last['run']}: {last[pool]}, created {min(created)}..{max(created)})")
# The unit pool is filled to its ceiling ahead of play and the crowd never passes it: a unit created
# after the warm-up is one made in the middle of play.
units = [r["unit_pool"]["created"] for r in after]
say(min(units) == max(units), f"unit_pool: no unit created after run {WARM_UP} ({min(units)}..{max(units)})")

# Live objects = a fixed part + so many per pooled unit + so many per pooled track object + the
# stage's own objects; a leak is a part that grows with the run number. Least squares on
# (1, units created, track objects created, run).
rows = [(1.0, r["unit_pool"]["created"], r["track_pool"]["created"], r["run"]) for r in after]
ys = [r["live_objects"] for r in after]
n = 4
a = [[sum(row[i] * row[j] for row in rows) for j in range(n)] + [sum(row[i] * y for row, y in zip(rows, ys))]
     for i in range(n)]
for c in range(n):
    pivot = max(range(c, n), key=lambda r: abs(a[r][c]))
    a[c], a[pivot] = a[pivot], a[c]
    if abs(a[c][c]) < 1e-6 * max(1.0, abs(a[c][n])):
        continue  # a pool that never grew: its column says nothing
    for r in range(n):
        if r != c:
            f = a[r][c] / a[c][c]
            a[r] = [x - f * y for x, y in zip(a[r], a[c])]
coef = [a[i][n] / a[i][i] if abs(a[i][i]) > 1e-6 * max(1.0, abs(a[i][n])) else 0.0 for i in range(n)]
objects = [r["live_objects"] for r in after]
say(coef[3] <= 1.0, f"live objects between runs: {warm['live_objects']} at run {WARM_UP}, {last['live_objects']} "
    f"at run {last['run']} ({min(objects)}..{max(objects)}); {coef[1]:.2f} per pooled unit, "
    f"{coef[3]:+.2f} a run beyond the pools")

end = max(r["allocs_end_of_run_max"] for r in after)
print(f"  allocs_end_of_run_max after run {WARM_UP}: {end} at most (the finish, the card and the panels, once a run)")
allocs = max(r["allocs_per_frame_max"] for r in after)
worst = max(after, key=lambda r: r["allocs_per_frame_max"])
seen = sorted({r["allocs_per_frame_max"] for r in after})
say(allocs == 0, f"allocs_per_frame_max after run {WARM_UP}: {allocs} at most (run {worst['run']}, stage {worst['stage_before']}); "
    f"values seen: {', '.join(map(str, seen[:8]))}{' ...' if len(seen) > 8 else ''}; "
    f"runs with 0: {sum(1 for r in after if r['allocs_per_frame_max'] == 0)} of {len(after)}", bad="ALLOC")
sys.exit(1 if leak else 0)
EOF

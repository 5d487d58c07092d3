#!/usr/bin/env bash
# A long campaign as a player would play it, to show that long play does not leak: runs
# `crowdrun-sim --campaign RUNS --bot greedy` (500 by default) on a fresh save and prints, from
# its report, the figures a leak would move:
#   - resident memory at the start of run 50 and of the last run (within 5 %);
#   - the unit pool and the track object pool (idle, on loan, ever created) and the live engine
#     objects, between runs: after the warm-up nothing may be created that is not given back;
#   - the most heap allocations one frame of the road made, after the warm-up (and apart from it,
#     the run's end: the finish, the card's chain, the panels).
# Exits 1 when a figure says leak, 0 otherwise.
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
    leak |= not ok and bad == "LEAK"
    print(("  ok    " if ok else f"  {bad:<6}") + text)

def growth(a, b):
    return (b - a) / a * 100

print(f"final stage {report['final_stage']}, team size {report['team_size_level']}, "
      f"income level {report['income_level']}, coins {report['coins']}")

# The pools never give memory back: a crowd larger than any before grows the unit pool for good
# (its high-water mark), which is not a leak; so memory is shown from run 50 and judged later on.
grew = [i for i in range(1, len(runs)) if runs[i]["unit_pool"]["created"] != runs[i - 1]["unit_pool"]["created"]]
settled = max([WARM_UP - 1] + grew)
since = runs[settled]
g50 = growth(warm["rss_kb"], last["rss_kb"])
say(abs(g50) <= 5, f"resident memory: {warm['rss_kb']} kB at run {WARM_UP}, {last['rss_kb']} kB at run {last['run']} "
    f"({g50:+.1f} %)", bad="note")
if settled > WARM_UP - 1:
    peak = max(runs[i - 1]["units_at_finish"] for i in grew if i > WARM_UP - 1)
    print(f"          the unit pool last grew at run {since['run']}, to {since['unit_pool']['created']} units "
          f"(the largest crowd at a finish that grew it: {peak})")
# A leak grows with every run; the pool's high-water mark and the allocator's own steps (a bigger
# crowd's transient lists, the save's rows of each new stage) do not. The verdict takes the second
# half of the soak, or the runs after the unit pool's last growth when that came later.
judged = runs[max(len(runs) // 2 - 1, settled)]
gj = growth(judged["rss_kb"], last["rss_kb"])
say(abs(gj) <= 5, f"resident memory from run {judged['run']} ({'the second half' if judged is not since else 'the pool settled'}): "
    f"{judged['rss_kb']} kB, {last['rss_kb']} kB at run {last['run']} ({gj:+.1f} %, over {last['run'] - judged['run']} runs)")

for pool in ("unit_pool", "track_pool"):
    given_back = all(r[pool]["idle"] + r[pool]["active"] == r[pool]["created"] for r in after)
    created = [r[pool]["created"] for r in after]
    say(given_back, f"{pool}: idle + on loan = created between every two runs from run {WARM_UP} on "
        f"(run {WARM_UP}: {warm[pool]}, run {last['run']}: {last[pool]}, created {min(created)}..{max(created)})")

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
print(f"  allocs_per_frame_max after run {WARM_UP}: {allocs} at most (run {worst['run']}, stage {worst['stage_before']}); "
      f"values seen: {', '.join(map(str, seen[:8]))}{' ...' if len(seen) > 8 else ''}; "
      f"runs with 0: {sum(1 for r in after if r['allocs_per_frame_max'] == 0)} of {len(after)}")
sys.exit(1 if leak else 0)
EOF

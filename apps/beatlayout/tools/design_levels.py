#!/usr/bin/env python3
"""Writes assets/LevelDesign/tempo_beats.json from the level designs below.

Each level is a duration in seconds and a line of tokens, read left to right:

  G  gate choice ("choice_pair")        g  gate choice ("good_gate")
  E  enemy group ("enemy")              O  ground hazard ("obstacle": cactus/spine, alternating sides)
  S  side hazard ("sideobstacle")       B  hazards on both sides ("bothsideobstacle")
  H  sweeping saw ("straightobstacle")  C  circling saw ("circleobstacle")
  J  cactus with jump pad ("hazard_combo")
  $  after a hazard: a coin cluster that joins it (0.25 s later)
  c  a coin cluster on its own, halfway to the next risky beat
  R  a reward coin cluster, halfway to the next risky beat (before the finish)
  N  a rest marker ("notobstacle"), halfway to the next risky beat

Times: the first beat at 2 s; before a gate 1.5 s, before anything else 3.3 s (after a side
hazard, which may become a 6.8-unit side cluster, 1.75 s and 4.1 s); the gaps are then
stretched (or squeezed by at most 5 %) evenly so the last risky beat sits 3.5 s before the finish. At the profile's 8 units/s these gaps keep every
spacing rule on the game's road (8 x duration + 12 long), so the spacing pass only
moves beats where a designer wants it to. The finish beat is at the level's duration.

Run: python3 apps/beatlayout/tools/design_levels.py > assets/LevelDesign/tempo_beats.json
"""
import json
import sys

SPEED = 8.0

LEVELS = [
    # Levels 1-3 teach gates and one hazard type at a time.
    (25, "G G O$ c G O c R"),
    (27, "G G O$ O c G G O$ O R"),
    (28, "G G J$ c G J c G J$ R"),
    # Enemy groups from level 4; side hazards from 6, pairs from 8, saw blades from 9.
    (31, "G G O$ G G E c O$ O G R"),
    (33, "G G J$ G O$ O c G G E J$ c G R"),
    (35, "G G S$ G S c G G E S$ c G R"),
    (37, "G G O$ J G G E c S$ G G E c G R"),
    (39, "G G B c G O$ G G E c B$ J$ G R"),
    (41, "G G H$ c G S$ G G E c O$ H G G E c G R"),
    (34, "G G O$ c G J$ N G G E c G R"),  # breather
    (43, "G G C$ c G S$ G G E c O$ C G G E c G R"),
    (44, "G G S$ B c G G E O$ H$ G G E c G R"),
    (45, "G G J$ H c G S$ G G E O$ C$ c G G E G R"),
    (47, "G G B$ S c G G E H$ O$ G G E c C$ G G R"),
    (48, "G G O$ O$ c G G E S$ B G G E c H$ J$ G R"),
    (42, "G G J$ c G O$ G G E N c S$ G G E c G R"),  # breather
    (49, "G G S$ c G B H G G E O$ C$ G G E c J$ G G R"),
    (50, "G G H$ C$ c G G E B$ S G G E c J$ O$ G G E G R"),
    (52, "G G O$ S$ c G B$ G G E H$ C c G G E S$ J$ G G E G R"),
    (46, "G G J$ O c G S$ G G E N c H$ G G E c G R"),  # breather
    (53, "G G C$ H$ c G S G G E O$ B$ c G G E C G G E H$ G R"),
    (54, "G G S$ B$ c G G E J H$ G G E c C$ S G G E O$ G R"),
    (55, "G G H C$ c G G E B O$ G G E c S$ H$ G G E B$ G R"),
    (50, "G G O$ J$ c G S$ G G E N c H$ G G E c B$ G R"),  # breather
    (56, "G G B$ H c G G E O$ C$ G G E c S B$ G G E J G R"),
    (57, "G G C$ S$ c G G E H$ O$ G G E c B$ C G G E S$ G R"),
    (58, "G G S$ H$ c G G E B$ C$ G G E c J$ S G G E H$ O$ G R"),
    (59, "G G B$ C$ c G G E S$ O$ G G E c H$ B G G E C S$ G R"),
    (60, "G G O$ S H$ c G G E B$ C$ G G E c J$ S$ G G E H C$ G R"),
    (60, "G G H$ S$ c G G E B$ C$ G G E c J$ S$ G G E B H$ G E G R"),  # finale
]

TYPES = {"G": "choice_pair", "g": "good_gate", "E": "enemy", "O": "obstacle", "S": "sideobstacle",
         "B": "bothsideobstacle", "H": "straightobstacle", "C": "circleobstacle", "J": "hazard_combo"}
FILLERS = {"c": "coin", "R": "reward", "N": "notobstacle"}
PATTERNS = {"choice_pair": "gate", "good_gate": "gate", "enemy": "crowd_fight", "coin": "coin_trail",
            "reward": "reward_trail", "notobstacle": "rest", "finish": "finish"}


def design(number, duration, line):
    tokens = line.split()
    risky = []  # (token, coin)
    fillers_before = {}  # index of next risky beat -> filler types
    pending = []
    for tok in tokens:
        if tok[0] in FILLERS:
            pending.append(FILLERS[tok[0]])
            continue
        risky.append((tok[0], tok.endswith("$")))
        if pending:
            fillers_before[len(risky) - 1] = pending
            pending = []
    trailing = pending  # fillers after the last risky beat: halfway to the finish

    gaps = [0.0]
    for i in range(1, len(risky)):
        cur, prev = risky[i][0], risky[i - 1][0]
        gap = 1.5 if cur in "Gg" else 3.3
        if prev in "SB":  # room for a side cluster's 6.8-unit footprint
            gap += 0.25 if cur in "Gg" else 0.8
        gaps.append(gap)
    first, last = 2.0, duration - 3.5
    total = sum(gaps)
    factor = (last - first) / total if total else 1.0
    # 0.95 still keeps every gap above the spacing rule (3.3 s x 0.95 x 8 = 25 > 24 units).
    if factor < 0.95:
        sys.exit(f"level {number}: {len(risky)} risky beats need {first + total + 3.5:.1f} s, duration is {duration}")
    times, t = [], first
    for g in gaps:
        t += g * factor
        times.append(round(t, 2))

    intensity = "low" if number <= 6 else "mid" if number <= 18 else "high"
    difficulty = round(0.1 + 0.85 * (number - 1) / 29, 2)
    beats = []

    def add(kind, time, z=None):
        beats.append({
            "id": f"L{number:02d}-b{len(beats) + 1:02d}",
            "time": round(time, 2),
            "z": round(SPEED * time if z is None else z, 1),
            "lane": "auto",
            "intensity": intensity,
            "type": kind,
            "pattern": PATTERNS.get(kind, "hazard"),
            "difficulty": difficulty,
            "duration": 0,
        })

    for i, (tok, coin) in enumerate(risky):
        if i in fillers_before:
            lo, hi = times[i - 1], times[i]
            for k, kind in enumerate(fillers_before[i]):
                add(kind, lo + (hi - lo) * (k + 1) / (len(fillers_before[i]) + 1))
        add(TYPES[tok], times[i])
        if coin:
            add("coin", times[i] + 0.25, SPEED * times[i] + 2)
    lo = times[-1]
    for k, kind in enumerate(trailing):
        add(kind, lo + (duration - lo) * (k + 1) / (len(trailing) + 1))
    add("finish", duration)
    check_coins(number, beats)
    return {"level": number, "duration": float(duration), "beats": beats}


def check_coins(number, beats):
    """A coin on its own must stay out of every hazard's merge window (0.5 s or 4 units)."""
    hazards = [b for b in beats if b["type"] in ("obstacle", "sideobstacle", "bothsideobstacle",
                                                  "straightobstacle", "circleobstacle", "hazard_combo")]
    for i, b in enumerate(beats):
        if b["type"] != "coin":
            continue
        joined = i > 0 and beats[i - 1]["type"] in [h["type"] for h in hazards] and abs(beats[i - 1]["time"] - b["time"]) < 0.3
        near = [h for h in hazards if abs(h["time"] - b["time"]) <= 0.6 or abs(h["z"] - b["z"]) <= 5]
        if not joined and near:
            sys.exit(f"level {number}: coin {b['id']} lies near hazard {near[0]['id']}")


def main():
    db = {
        "schemaVersion": 1,
        "sourceProjectId": "crowdrun-tempo-beats",
        "runnerProfile": {"baseSpeed": SPEED, "timeToDistanceMode": "baseSpeed"},
        "levels": [design(n + 1, d, line) for n, (d, line) in enumerate(LEVELS)],
    }
    for lvl in db["levels"]:
        kinds = [b["type"] for b in lvl["beats"]]
        gates = sum(k in ("choice_pair", "good_gate") for k in kinds)
        enemies = kinds.count("enemy")
        clusters = kinds.count("coin") + kinds.count("reward")
        if gates > 12 or enemies > 6 or clusters > 20:
            sys.exit(f"level {lvl['level']}: over the pool budget ({gates} gates, {enemies} enemies, {clusters} clusters)")
        print(f"level {lvl['level']:2d}: {lvl['duration']:4.0f} s, {gates:2d} gates, {enemies} enemies, "
              f"{len(kinds) - gates - enemies - clusters - kinds.count('finish') - kinds.count('notobstacle'):2d} hazards, "
              f"{clusters:2d} coin clusters", file=sys.stderr)
    sys.stdout.write(dumps(db))


def dumps(db):
    """The database with one beat per line, so a designer's change is a one-line diff."""
    head = {k: v for k, v in db.items() if k != "levels"}
    out = ["{"]
    for k, v in head.items():
        out.append(f"  {json.dumps(k)}: {json.dumps(v)},")
    out.append('  "levels": [')
    for i, lvl in enumerate(db["levels"]):
        out.append(f'    {{"level": {lvl["level"]}, "duration": {json.dumps(lvl["duration"])}, "beats": [')
        beats = [f"      {json.dumps(b)}" for b in lvl["beats"]]
        out.append(",\n".join(beats))
        out.append("    ]}" + ("," if i + 1 < len(db["levels"]) else ""))
    out.append("  ]")
    out.append("}")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    main()

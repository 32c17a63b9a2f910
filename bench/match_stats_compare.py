#!/usr/bin/env python3
"""Whether a change moved the match statistics beyond their noise: plays the same seeded
quick matches (as bench/match_quality.py picks them) with two builds of matchday-sim at
each difficulty level and prints, per figure, each build's mean over the matches with its
standard error, and the difference in units of its standard error (z). A change that keeps
the play the same gives |z| mostly below 2. Matches that play out alike in both builds make
the two samples overlap (their count is printed); where a change alters the play of a
match, its two reports are independent draws of the same play.

At Classic the seeded matches are not independent draws: the seed first matters late in a
match (the same teams play the same first half hour whatever the seed), so a change of bits
anywhere moves all of them together and z against the standard errors overstates a change.
There the noise is the spread of the means between builds that differ only in rounding
(e.g. the turn fraction scaled by 1 + k·1e-6): compare a change with that spread.

    bench/match_stats_compare.py --before /tmp/old/matchday-sim --after build/apps/matchday-sim/matchday-sim \\
        [--matches 300] [--levels classic,normal,hard] [--jobs 4] [--json]
"""
import argparse
import concurrent.futures
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from match_quality import run  # noqa: E402  (the same matches, the same command line)


def figures(report):
    """Per-match figures, each a number (or None when the match has none of it)."""
    r = json.loads(report)
    hs, as_ = r["home_score"], r["away_score"]
    st = r["statistics"]
    kicks = [e for e in r["events"] if e["type"] == "penalty"]
    home_won = hs > as_ or (hs == as_ and r.get("home_penalties", 0) > r.get("away_penalties", 0))
    f = {
        "goals": hs + as_,
        "user_goals": hs,
        "computer_goals": as_,
        "user_win": float(home_won),
        "nil_nil": float(hs == 0 and as_ == 0),
        "shoot_out": float(bool(kicks)),
        "user_shots": st["home"]["shots"],
        "computer_shots": st["away"]["shots"],
        "corners": st["home"]["corners"] + st["away"]["corners"],
        "throw_ins": st["home"]["throw_ins"] + st["away"]["throw_ins"],
        "knock_downs": sum(1 for e in r["events"] if e["type"] == "knock_down"),
        "dives": sum(1 for e in r["events"] if e["type"] == "dive"),
        "penalty_scored": (sum(bool(e["scored"]) for e in kicks) / len(kicks)) if kicks else None,
        "frames": r.get("frames"),
    }
    for key in ("shots_on_target", "passes", "passes_completed", "possession", "tackles", "saves", "goal_kicks"):
        if key in st["home"]:
            f["user_" + key] = st["home"][key]
            f["computer_" + key] = st["away"][key]
    if "ball_on_screen" in r:
        f["ball_on_screen"] = r["ball_on_screen"]["share"]
    return f


def summary(values):
    xs = [v for v in values if v is not None]
    n = len(xs)
    if n == 0:
        return None, None, 0
    mean = sum(xs) / n
    var = sum((x - mean) ** 2 for x in xs) / (n - 1) if n > 1 else 0.0
    return mean, math.sqrt(var / n), n


def play(sim, seeds, user, level, jobs):
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(lambda s: run(sim, s, user, level), seeds))


def same_play(a, b):
    """Whether two reports of one seed tell the same match (the state hash aside)."""
    ra, rb = json.loads(a), json.loads(b)
    ra.pop("state_hash", None)
    rb.pop("state_hash", None)
    return ra == rb


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--before", required=True)
    ap.add_argument("--after", required=True)
    ap.add_argument("--matches", type=int, default=300)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--levels", default="classic,normal,hard")
    ap.add_argument("--user", default="bot")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--json", action="store_true")
    args = ap.parse_args()
    jobs = min(args.jobs, 4)  # the machine is shared
    seeds = list(range(args.first_seed, args.first_seed + args.matches))
    out = {}
    worst = 0.0
    for level in args.levels.split(","):
        before_reports = play(args.before, seeds, args.user, level, jobs)
        after_reports = play(args.after, seeds, args.user, level, jobs)
        before = [figures(t) for t in before_reports]
        after = [figures(t) for t in after_reports]
        same = sum(same_play(a, b) for a, b in zip(before_reports, after_reports))
        same_hash = sum(json.loads(a).get("state_hash") == json.loads(b).get("state_hash")
                        for a, b in zip(before_reports, after_reports))
        rows = {}
        for key in before[0]:
            mb, sb, nb = summary([f.get(key) for f in before])
            ma, sa, na = summary([f.get(key) for f in after])
            if mb is None or ma is None:
                continue
            se = math.sqrt(sb * sb + sa * sa)
            z = (ma - mb) / se if se > 0 else 0.0
            worst = max(worst, abs(z))
            rows[key] = {"before": mb, "before_se": sb, "after": ma, "after_se": sa, "z": z, "n": [nb, na]}
        out[level] = {"figures": rows, "same_match": same, "same_state_hash": same_hash}
        if not args.json:
            print(f"{level}: {len(seeds)} matches, user {args.user}; {same} tell the same match in both builds"
                  f" ({same_hash} end in the same state hash)")
            print(f"  {'figure':22s} {'before':>18s} {'after':>18s} {'z':>6s}")
            for key, v in rows.items():
                print(f"  {key:22s} {v['before']:10.3f} ± {v['before_se']:5.3f} {v['after']:10.3f} ± {v['after_se']:5.3f}"
                      f" {v['z']:6.2f}")
    if args.json:
        print(json.dumps(out, indent=2))
    else:
        print(f"largest |z| {worst:.2f} (of {sum(len(r['figures']) for r in out.values())} figures)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

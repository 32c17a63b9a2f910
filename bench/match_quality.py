#!/usr/bin/env python3
"""Quality of whole quick matches at a difficulty level, over seeded headless runs of
`matchday-sim --home H --away A --seed N --user U --difficulty D --json`.

Prints, for the set: the user's (home side's) wins, draws decided on penalties and losses,
goals a match, the share of 0-0 matches, the computer's shots a match, corners and
throw-ins a match, the share of shoot-out kicks scored, the longest added time of any half,
the share of live play with the ball on screen, and the win rate of the stronger side
where the two teams' strengths differ by more than 6. With --check it also applies the
bars of the chosen level and exits non-zero when one fails.

    bench/match_quality.py --sim build-test/apps/matchday-sim/matchday-sim \\
        [--difficulty normal] [--matches 300] [--user bot] [--jobs 8] [--check] [--json]
"""
import argparse
import collections
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from soak import run_all  # noqa: E402

TEAMS = 32


def teams_for(seed):
    home = (seed * 7) % TEAMS
    away = (seed * 13 + 5) % TEAMS
    if away == home:
        away = (away + 1) % TEAMS
    return home, away


def strengths(assets):
    with open(assets + "/teams.json") as f:
        teams = json.load(f)["teams"]
    keys = ("PlayerControl", "PlayerDribble", "PlayerMarking", "PlayerSpeed", "PlayerStamina", "PlayerFinishing")
    out = []
    for t in teams:
        ps = t["players"]
        out.append(sum(sum(p[k] for k in keys) // 6 for p in ps) / len(ps) if ps else 0.0)
    return out


def run(sim, seed, user, difficulty):
    home, away = teams_for(seed)
    cmd = [sim, "--home", str(home), "--away", str(away), "--seed", str(seed), "--user", user, "--json"]
    if difficulty:
        cmd += ["--difficulty", difficulty]
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout


def measure(outputs, strength):
    t = collections.Counter()
    added = []
    on_screen_num = on_screen_den = 0.0
    breaches = []
    for seed, text in outputs.items():
        r = json.loads(text)
        hs, as_ = r["home_score"], r["away_score"]
        st = r["statistics"]
        t["matches"] += 1
        t["goals"] += hs + as_
        t["nil_nil"] += hs == 0 and as_ == 0
        home_won = hs > as_ or (hs == as_ and r.get("home_penalties", 0) > r.get("away_penalties", 0))
        t["user_wins"] += home_won
        t["computer_shots"] += st["away"]["shots"]
        t["user_shots"] += st["home"]["shots"]
        t["corners"] += st["home"]["corners"] + st["away"]["corners"]
        t["throw_ins"] += st["home"]["throw_ins"] + st["away"]["throw_ins"]
        for e in r["events"]:
            if e["type"] == "penalty":
                t["penalty_kicks"] += 1
                t["penalties_scored"] += bool(e["scored"])
        for half in r.get("added_time", []):
            added.append(half)
        if "ball_on_screen" in r:
            on_screen_num += r["ball_on_screen"]["share"] * r["ball_on_screen"]["frames"]
            on_screen_den += r["ball_on_screen"]["frames"]
        if not r["invariants"]["ok"]:
            breaches.append(f"seed {seed}: " + "; ".join(r["invariants"]["breaches"]))
        h, a = r["teams"]["home"]["id"], r["teams"]["away"]["id"]
        if abs(strength[h] - strength[a]) > 6:
            t["gap_matches"] += 1
            stronger_home = strength[h] > strength[a]
            t["gap_stronger_wins"] += home_won == stronger_home
    n = max(t["matches"], 1)
    return {
        "matches": t["matches"],
        "user_win_rate": t["user_wins"] / n,
        "goals_per_match": t["goals"] / n,
        "nil_nil_share": t["nil_nil"] / n,
        "computer_shots_per_match": t["computer_shots"] / n,
        "user_shots_per_match": t["user_shots"] / n,
        "corners_per_match": t["corners"] / n,
        "throw_ins_per_match": t["throw_ins"] / n,
        "penalty_kicks": t["penalty_kicks"],
        "penalty_scored_share": t["penalties_scored"] / t["penalty_kicks"] if t["penalty_kicks"] else None,
        "max_added_seconds": max(added) if added else None,
        "ball_on_screen_share": on_screen_num / on_screen_den if on_screen_den else None,
        "gap_matches": t["gap_matches"],
        "gap_stronger_win_rate": t["gap_stronger_wins"] / t["gap_matches"] if t["gap_matches"] else None,
        "breaches": breaches,
    }


# Hard keeps Normal's bars for the match itself; its user win rate is compared with Normal's
# by running both. A strength gap of more than 6 wins clearly more often at both levels.
MATCH_BARS = [("goals_per_match", 2.0, 3.5), ("nil_nil_share", None, 0.15),
              ("computer_shots_per_match", 6, None), ("corners_per_match", 5, None),
              ("throw_ins_per_match", 20, None), ("penalty_scored_share", 0.60, 0.85),
              ("gap_stronger_win_rate", 0.75, None)]
BARS = {
    "normal": [("user_win_rate", 0.35, 0.65)] + MATCH_BARS,
    "hard": MATCH_BARS,
}
COMMON = [("max_added_seconds", None, 300), ("ball_on_screen_share", 0.99, None)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default="build-test/apps/matchday-sim/matchday-sim")
    ap.add_argument("--assets", default="assets")
    ap.add_argument("--difficulty", default="")
    ap.add_argument("--matches", type=int, default=300)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--user", default="bot")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--json", action="store_true")
    args = ap.parse_args()
    jobs = min(args.jobs, 8)  # the machine is shared

    seeds = list(range(args.first_seed, args.first_seed + args.matches))
    outputs = run_all(lambda s: run(args.sim, s, args.user, args.difficulty), seeds, jobs)
    m = measure(outputs, strengths(args.assets))
    failures = [b for b in m["breaches"]]
    for seed in seeds[:2]:
        if run(args.sim, seed, args.user, args.difficulty) != outputs[seed]:
            failures.append(f"seed {seed}: a repeated run gave another report")
    if args.check:
        for key, lo, hi in BARS.get(args.difficulty or "classic", []) + COMMON:
            v = m[key]
            if v is None:
                continue
            if (lo is not None and v < lo) or (hi is not None and v > hi):
                failures.append(f"{key} = {v:.3f} outside [{lo}, {hi}]")
    if args.json:
        print(json.dumps(m, indent=2))
    else:
        print(f"{args.difficulty or 'default'} level, user {args.user}, {m['matches']} matches")
        for k, v in m.items():
            if k != "breaches":
                print(f"  {k:26s} {v:.3f}" if isinstance(v, float) else f"  {k:26s} {v}")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

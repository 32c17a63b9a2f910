#!/usr/bin/env python3
"""Soak of whole quick matches: seeds 1-100 of `matchday-sim --home H --away A --user bot --json`,
the teams varied from one seed to the next.

Checks the quality bars over the whole set and exits non-zero when one fails: every match
reaches full time; every match level after the second half goes to a shoot-out that
produces a winner, and no other match does; every half ends with the ball near the centre;
label 10 reads 45:00 throughout added time; the scoreboard labels match the score; and a
repeated run of a few seeds gives the same report.

    bench/quick_match_soak.py [--sim build-flow/apps/matchday-sim/matchday-sim]
                              [--seeds 100] [--user bot] [--jobs 8] [--difficulty normal]
"""
import argparse
import collections
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from match_quality import run  # noqa: E402  (the same matches, the same command line)
from soak import finish, run_all  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default="build-flow/apps/matchday-sim/matchday-sim")
    ap.add_argument("--seeds", type=int, default=100)
    ap.add_argument("--user", default="bot")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--difficulty", default="", help="classic, normal or hard (the sim's default when left out)")
    args = ap.parse_args()

    seeds = list(range(1, args.seeds + 1))
    outputs = run_all(lambda s: run(args.sim, s, args.user, args.difficulty), seeds, args.jobs)

    failures = []
    tally = collections.Counter()
    for seed, text in outputs.items():
        r = json.loads(text)
        inv = r["invariants"]
        if not inv["ok"]:
            failures.append(f"seed {seed}: " + "; ".join(inv["breaches"]))
        level = r["home_score"] == r["away_score"]
        shoot_out = "home_penalties" in r
        tally["matches"] += 1
        tally["level"] += level
        tally["shoot_outs"] += shoot_out
        tally["goals"] += r["home_score"] + r["away_score"]
        if level != shoot_out:
            failures.append(f"seed {seed}: level {level} but shoot-out {shoot_out}")
        if shoot_out and r["home_penalties"] == r["away_penalties"]:
            failures.append(f"seed {seed}: shoot-out ended level")
        halves = [e["type"] for e in r["events"] if e["type"] in ("half_time", "full_time", "shoot_out")]
        if len(halves) != 2 or halves[0] != "half_time":
            failures.append(f"seed {seed}: half ends {halves}")
        stats = r["statistics"]
        if stats["home"]["goals"] != r["home_score"] or stats["away"]["goals"] != r["away_score"]:
            failures.append(f"seed {seed}: statistics disagree with the score")

    for seed in seeds[:3]:
        if run(args.sim, seed, args.user, args.difficulty) != outputs[seed]:
            failures.append(f"seed {seed}: a repeated run gave another report")

    print(f"{tally['matches']} matches, {tally['goals']} goals, {tally['level']} level, "
          f"{tally['shoot_outs']} shoot-outs")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())

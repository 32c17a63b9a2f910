#!/usr/bin/env python3
"""Soak of open play: seeds 1-20 of `matchday-sim --open-play 600 --user bot --json`.

Checks the match quality bars over the whole set and exits non-zero when one fails:
goals are scored, every restart kind occurs, possession changes hands many times in
every match, every frame kept its invariants (finite positions inside the stadium,
exactly one footballer selected, no stoppage frozen), and a repeated run gives the
same report.

    bench/open_play_soak.py [--sim build-match/apps/matchday-sim/matchday-sim]
                            [--seconds 600] [--seeds 20] [--user bot] [--jobs 8]
"""
import argparse
import collections
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from soak import run_all  # noqa: E402

MIN_POSSESSION_CHANGES = 20  # per match of 600 s


def run(sim, seed, seconds, user):
    out = subprocess.run([sim, "--open-play", str(seconds), "--seed", str(seed), "--user", user, "--json"],
                         check=True, capture_output=True, text=True).stdout
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default="build-match/apps/matchday-sim/matchday-sim")
    ap.add_argument("--seconds", type=float, default=600)
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--user", default="bot")
    ap.add_argument("--jobs", type=int, default=8)
    a = ap.parse_args()

    seeds = list(range(1, a.seeds + 1))
    outs = run_all(lambda s: run(a.sim, s, a.seconds, a.user), seeds, a.jobs)

    failures = []
    totals = collections.Counter()
    for seed in seeds:
        r = json.loads(outs[seed])
        kinds = collections.Counter(e["type"] for e in r["events"])
        totals.update(kinds)
        inv = r["invariants"]
        print(f"seed {seed:2}: {r['home_score']}-{r['away_score']}  possession {r['possession']['home']:.2f}"
              f"  changes {r['possession_changes']:3}  passes {r['passes']}  shots {r['shots']}"
              f"  longest stoppage {inv['longest_stoppage']:.2f} s  {'ok' if inv['ok'] else inv['breaches']}")
        if not inv["ok"]:
            failures.append(f"seed {seed}: {inv['breaches']}")
        if r["possession_changes"] < MIN_POSSESSION_CHANGES * a.seconds / 600:
            failures.append(f"seed {seed}: possession changed only {r['possession_changes']} times")
    print("events over all seeds:", dict(totals))
    for kind in ("goal", "throw_in", "corner", "goal_kick"):
        if totals[kind] == 0:
            failures.append(f"no {kind} in any match")
    again = run(a.sim, seeds[0], a.seconds, a.user)
    if again != outs[seeds[0]]:
        failures.append(f"seed {seeds[0]} gave a different report the second time")
    for f in failures:
        print("FAIL:", f)
    print(f"{len(seeds) - len({f.split(':')[0] for f in failures if f.startswith('seed')})} passed, "
          f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

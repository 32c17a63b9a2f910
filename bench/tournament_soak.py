#!/usr/bin/env python3
"""Soak of whole tournaments: seeds 1-200 of `matchday-sim --tournament TEAM --user U --json`,
the team and the user (none, bot, monkey) varied from one seed to the next, every tenth seed
the league of tests/fixtures/teams20.json.

Checks over the whole set, exiting non-zero when one fails: every tournament finishes with a
champion; every match has a result; in the cup every team plays three group matches, the
last 16 come from the group tables (winners and runners-up as the bracket table pairs
them), every later pairing from the winners (and the semi-final losers for third place),
and a level knockout match has a shoot-out with a winner; in the league every team plays
19 matches and the champion tops the table; a user knocked out is played out to the end.
Then, for a few seeds, a tournament stopped after every round and continued from its data
folder gives the same report as one run straight through.

    bench/tournament_soak.py [--sim build-bench/apps/matchday-sim/matchday-sim]
                             [--seeds 200] [--jobs 8] [--continue-seeds 6] [--user monkey]
"""
import argparse
import collections
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from soak import finish, run_all  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEAGUE_FILE = os.path.join(ROOT, "tests", "fixtures", "teams20.json")
USERS = ("none", "bot", "monkey")
# --user: one player for every seed instead of the three in turn.
FORCED_USER = None
# Round of 16: (group of the winner, group of the runner-up) of matches 48..55.
ROUND_OF_16 = [(0, 1), (2, 3), (1, 0), (3, 2), (4, 5), (6, 7), (5, 4), (7, 6)]


def plan(seed):
    league = seed % 10 == 0
    teams = 20 if league else 32
    return {"team": (seed * 11 + 3) % teams, "user": FORCED_USER or USERS[seed % 3], "league": league}


def run(sim, seed, data_dir, rounds=None):
    p = plan(seed)
    cmd = [sim, "--tournament", str(p["team"]), "--seed", str(seed), "--user", p["user"], "--data-dir", data_dir,
           "--json"]
    if p["league"]:
        cmd += ["--teams-file", LEAGUE_FILE]
    if rounds is not None:
        cmd += ["--rounds", str(rounds)]
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout


def fresh_run(sim, seed):
    with tempfile.TemporaryDirectory(prefix="matchday-soak-") as d:
        return run(sim, seed, d)


def winner(m):
    if m["home_score"] != m["away_score"]:
        return m["home"] if m["home_score"] > m["away_score"] else m["away"]
    return m["home"] if m.get("home_penalties", 0) > m.get("away_penalties", 0) else m["away"]


def loser(m):
    return m["away"] if winner(m) == m["home"] else m["home"]


def check(seed, r, tally):
    bad = []
    p = plan(seed)
    if not r["complete"]:
        bad.append("the tournament did not finish")
    if not r.get("champion"):
        bad.append("no champion")
    if any(not m["played"] for m in r["matches"]):
        bad.append("a match has no result")
    if r["team"]["id"] != p["team"]:
        bad.append(f"the tournament team is {r['team']['id']}, not {p['team']}")
    user_matches = [m for m in r["matches"] if m["user"]]
    tally["user_matches"] += len(user_matches)
    tally["goals"] += sum(m.get("home_score", 0) + m.get("away_score", 0) for m in r["matches"])
    if r["configuration"] == "league":
        tally["leagues"] += 1
        played = collections.Counter()
        for m in r["matches"]:
            played[m["home"]] += 1
            played[m["away"]] += 1
        if len(played) != 20 or set(played.values()) != {19}:
            bad.append(f"league matches per team {dict(played)}")
        if r["champion"] and r["champion"]["id"] != r["league_table"][0]["id"]:
            bad.append("the league champion is not the top of the table")
        if len(user_matches) != 19:
            bad.append(f"the user played {len(user_matches)} league matches")
        return bad
    tally["cups"] += 1
    by_index = {m["match"]: m for m in r["matches"]}
    group_games = collections.Counter()
    for n in range(48):
        group_games[by_index[n]["home"]] += 1
        group_games[by_index[n]["away"]] += 1
    if len(group_games) != 32 or set(group_games.values()) != {3}:
        bad.append(f"group matches per team {dict(group_games)}")
    groups = r["groups"]
    expected = {}
    for k, (gw, gr) in enumerate(ROUND_OF_16):
        expected[48 + k] = (groups[gw]["table"][0]["id"], groups[gr]["table"][1]["id"])
    for k in range(4):
        expected[56 + k] = (winner(by_index[48 + 2 * k]), winner(by_index[49 + 2 * k]))
    expected[60] = (winner(by_index[56]), winner(by_index[57]))
    expected[61] = (winner(by_index[58]), winner(by_index[59]))
    expected[62] = (loser(by_index[60]), loser(by_index[61]))
    expected[63] = (winner(by_index[60]), winner(by_index[61]))
    for n in range(48, 64):
        m = by_index[n]
        if (m["home"], m["away"]) != expected[n]:
            bad.append(f"match {n} pairs {m['home']} v {m['away']}, the tables say {expected[n]}")
        if m["home_score"] == m["away_score"]:
            tally["level_knockouts"] += 1
            if m.get("home_penalties") == m.get("away_penalties"):
                bad.append(f"match {n} level with a level shoot-out")
        if m["winner"] != winner(m):
            bad.append(f"match {n} reports winner {m['winner']}")
    if r["champion"]["id"] != winner(by_index[63]):
        bad.append("the champion is not the final's winner")
    stage = r["user_stage"]
    tally["stage_" + stage] += 1
    if stage == "group":
        tally["knocked_out_in_groups"] += 1
        if len(user_matches) != 3:
            bad.append(f"a user out in the groups played {len(user_matches)} matches")
    if (stage == "champion") != (r.get("end") == "celebration"):
        bad.append(f"user stage {stage} but the tournament ended with {r.get('end')}")
    return bad


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default="build-bench/apps/matchday-sim/matchday-sim")
    ap.add_argument("--seeds", type=int, default=200)
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--continue-seeds", type=int, default=6)
    ap.add_argument("--user", choices=USERS, help="this player in every tournament (default: none, bot, monkey in turn)")
    args = ap.parse_args()
    global FORCED_USER
    FORCED_USER = args.user
    jobs = max(1, min(args.jobs, 8))

    seeds = list(range(1, args.seeds + 1))
    outputs = run_all(lambda s: fresh_run(args.sim, s), seeds, jobs)

    failures = []
    tally = collections.Counter()
    for seed, text in outputs.items():
        for b in check(seed, json.loads(text), tally):
            failures.append(f"seed {seed} ({plan(seed)}): {b}")

    # Stopped after every round, continued: the same report as straight through.
    def stop_and_continue(seed):
        league = plan(seed)["league"]
        found = []
        for stop in range(0, (19 if league else 7)):
            with tempfile.TemporaryDirectory(prefix="matchday-soak-") as d:
                run(args.sim, seed, d, rounds=stop)
                if run(args.sim, seed, d) != outputs[seed]:
                    found.append(f"seed {seed}: stopped after {stop} rounds, the continued report differs")
        return found

    continued = [s for s in seeds[: args.continue_seeds]] + ([10] if args.seeds >= 10 else [])
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for found in pool.map(stop_and_continue, sorted(set(continued))):
            failures += found

    print(f"{len(outputs)} tournaments ({tally['cups']} cups, {tally['leagues']} leagues), "
          f"{tally['user_matches']} user matches played whole, {tally['goals']} goals, "
          f"{tally['level_knockouts']} level knockout matches settled on penalties")
    print("user's finishing stage in the cup: " +
          ", ".join(f"{k[6:]} {v}" for k, v in sorted(tally.items()) if k.startswith("stage_")))
    print(f"stop-and-continue checked for seeds {sorted(set(continued))} after every round")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())

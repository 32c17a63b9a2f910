#!/usr/bin/env python3
"""The headless figures of one or more builds, measured in the same run on one core (each
program pinned with taskset, the builds taken in turn round after round so a busy machine
weighs on all of them alike; medians over the rounds):

- quick_match_bench: microseconds a frame over a whole quick match, and milliseconds a match;
- match_bench: microseconds a frame of open play and heap allocations of any kind a frame;
- physics_bench: microseconds a physics step at match size and allocations a step;
- matchday-sim: the whole process of a quick match, and of start-up alone (the match scene
  built from the data, no frame played), wall and processor seconds, and (where `perf` can
  count them, with --instructions, in the first round) the instructions of both as
  valgrind's callgrind counts them, and from them the instructions of one frame of the
  match: a figure a loaded machine does not disturb.

    bench/headless_figures.py BUILD_DIR [BUILD_DIR...] [--rounds 5] [--cpu 3] [--instructions]
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import time


def bench(build, name, cpu, args):
    cmd = ["taskset", "-c", str(cpu), os.path.join(build, "bench", name), "--benchmark_format=json"] + args
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return json.loads(out[out.index("{"):])["benchmarks"]


def process(build, cpu, args):
    sim = os.path.join(build, "apps", "matchday-sim", "matchday-sim")
    before = os.times()
    start = time.perf_counter()
    out = subprocess.run(["taskset", "-c", str(cpu), sim] + args, check=True, capture_output=True, text=True).stdout
    wall = time.perf_counter() - start
    after = os.times()
    cpu_s = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return wall, cpu_s, json.loads(out[out.index("{"):])


def instructions(build, args):
    """Instructions of one run of matchday-sim as valgrind's callgrind counts them (about
    fifty times slower than the run itself), or None without valgrind."""
    sim = os.path.join(build, "apps", "matchday-sim", "matchday-sim")
    try:
        r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", sim] + args,
                           capture_output=True, text=True)
    except FileNotFoundError:
        return None
    m = re.search(r"Collected : (\d+)", r.stderr)
    return int(m.group(1)) if m else None


def one_round(build, cpu, count):
    f = {}
    for b in bench(build, "quick_match_bench", cpu, ["--benchmark_filter=7/3", "--benchmark_min_time=1"]):
        f["quick_match_us_per_frame"] = b["us_per_frame"]
        f["quick_match_ms"] = b["real_time"]
    for b in bench(build, "match_bench", cpu, ["--benchmark_filter=Bot"]):
        f["open_play_us_per_frame"] = b["real_time"]
        f["open_play_allocs_per_frame"] = b["allocs_per_frame"]
    for b in bench(build, "physics_bench", cpu, ["--benchmark_filter=PhysicsStepMatch"]):
        f["physics_step_us"] = b["real_time"] / 1000.0
        f["physics_allocs_per_step"] = b.get("allocs_per_step")
    match_args = ["--home", "7", "--away", "3", "--seed", "2", "--user", "bot", "--json"]
    start_args = ["--open-play", "0", "--json"]
    wall, cpu_s, report = process(build, cpu, match_args)
    f["process_quick_match_wall_s"], f["process_quick_match_cpu_s"] = wall, cpu_s
    wall, cpu_s, _ = process(build, cpu, start_args)
    f["process_start_up_wall_s"], f["process_start_up_cpu_s"] = wall, cpu_s
    match_i = instructions(build, match_args) if count else None
    start_i = instructions(build, start_args) if count else None
    if match_i and start_i:
        f["process_quick_match_Minstr"] = match_i / 1e6
        f["process_start_up_Minstr"] = start_i / 1e6
        f["quick_match_kinstr_per_frame"] = (match_i - start_i) / 1e3 / report["frames"]
    return f


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("builds", nargs="+")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--cpu", type=int, default=3)
    ap.add_argument("--instructions", action="store_true")
    args = ap.parse_args()
    runs = {b: [] for b in args.builds}
    for i in range(args.rounds):
        for b in args.builds:
            runs[b].append(one_round(b, args.cpu, args.instructions and i == 0))
    keys = []
    for r in runs[args.builds[0]]:
        keys += [k for k in r if k not in keys]
    print(f"{'figure':30s}" + "".join(f"{os.path.normpath(b)[-17:]:>18s}" for b in args.builds))
    for k in keys:
        cells = []
        for b in args.builds:
            vals = [r[k] for r in runs[b] if r.get(k) is not None]
            cells.append(f"{statistics.median(vals):18.4g}" if vals else f"{'-':>18s}")
        print(f"{k:30s}" + "".join(cells))
    return 0


if __name__ == "__main__":
    sys.exit(main())

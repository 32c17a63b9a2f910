#!/usr/bin/env python3
"""Two builds of the renderer timed against each other on the same recorded play frames,
in turns on the same two cores, with the floor program between them: on a shared machine
the load drifts from one minute to the next, so only runs taken in turns compare. Prints
every run, then each build's median p50/p95/p99 and the second's median p50 as a ratio of
the first's.

    bench/replay_compare.py --a OLD/bench/frame_replay --b NEW/bench/frame_replay
                            --record session.record [--play-frames 1500:4500]
                            [--rounds 3] [--cores 0,1] [--b-args="--slow 20"]

--a-args= / --b-args= pass extra flags to one side only (the same build with a choice
switched, say). The record is made as for bench/window_bench.py.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import tempfile

from window_bench import figures, game_env


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--a", required=True, help="the first frame_replay binary (the reference)")
    ap.add_argument("--b", required=True, help="the second frame_replay binary")
    ap.add_argument("--a-args", default="")
    ap.add_argument("--b-args", default="")
    ap.add_argument("--record", required=True)
    ap.add_argument("--play-frames", default="1500:4500")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--cores", default="0,1")
    ap.add_argument("--floor", default=None, help="floor_quad binary (default: beside --b)")
    a = ap.parse_args()
    env = game_env(tempfile.mkdtemp(prefix="replay-compare-"))
    pin = ["taskset", "-c", a.cores]
    floor = a.floor or os.path.join(os.path.dirname(a.b), "floor_quad")
    last = a.play_frames.split(":")[1]
    sides = {"a": (a.a, shlex.split(a.a_args)), "b": (a.b, shlex.split(a.b_args))}
    results = {"a": [], "b": [], "floor": []}

    def timed(cmd):
        out = subprocess.run(pin + cmd, capture_output=True, text=True, env=env, timeout=1800).stdout
        return figures(out, "work-ms")

    for r in range(a.rounds):
        f = timed([floor, "--frames", "1200"])
        if f:
            results["floor"].append(f)
            print(f"round {r + 1} floor  p50 {f[0]:.2f} p95 {f[1]:.2f} p99 {f[2]:.2f}", flush=True)
        # The two sides take turns going first.
        for side in (("a", "b") if r % 2 == 0 else ("b", "a")):
            binary, extra = sides[side]
            t = timed([binary, a.record, "--time", a.play_frames, "--last", last] + extra)
            if t:
                results[side].append(t)
                print(f"round {r + 1} {side}      p50 {t[0]:.2f} p95 {t[1]:.2f} p99 {t[2]:.2f}", flush=True)
    for side in ("floor", "a", "b"):
        runs = results[side]
        if runs:
            med = [statistics.median(x[i] for x in runs) for i in range(3)]
            print(f"median {side:5s} p50 {med[0]:.2f} p95 {med[1]:.2f} p99 {med[2]:.2f} ({len(runs)} runs)")
    if results["a"] and results["b"]:
        ratios = [b[0] / a_[0] for a_, b in zip(results["a"], results["b"])]
        print(f"b / a    p50 ratio, run by run: " + " ".join(f"{x:.3f}" for x in ratios) +
              f"; median {statistics.median(ratios):.3f}")


if __name__ == "__main__":
    main()

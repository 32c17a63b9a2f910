#!/usr/bin/env python3
"""The window's figures in one run, each beside what it is measured against:

- frame work of open play (bench/frame_replay over a recorded session's play frames)
  against the floor program (bench/floor_quad: one full-screen textured quad a frame),
  both on the same two cores (taskset), at the record's size (1280x720): p50 as a ratio
  of the floor's, p99 in ms;
- fragments shaded per pixel over the same play frames, pass by pass and the interface's
  (pipeline statistics queries: llvmpipe counts every 4x4 block a triangle covers, before
  the depth test, so only geometry not drawn at all lowers it);
- frames per second of the game itself in play (matchday --autoplay --stats) on the two
  cores, alone and with two busy processes sharing them;
- time to the first frame, warm and with a cold shader cache (a fresh, empty cache folder),
  the median of --start-runs start-ups each;
- resident memory in play (the largest VmRSS sampled after play began).

    bench/window_bench.py --build build-test --record session.record
                          [--play-frames 1500:4500] [--cores 0,1] [--skip-load]
                          [--start-runs 5] [--start-only]

The record is made once with `matchday --autoplay --seed 7 --record FILE --quit-after 150`;
any build's record will do (frame_replay draws it with this build and checks its hashes).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading
import time


def run(cmd, env=None, timeout=1800):
    return subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=timeout).stdout


def figures(text, key):
    m = re.search(key + r" p50 ([\d.]+) p95 ([\d.]+) p99 ([\d.]+)", text)
    return tuple(float(x) for x in m.groups()) if m else None


def game_env(data):
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env["SDL_AUDIODRIVER"] = env.get("SDL_AUDIODRIVER", "dummy")
    env["MATCHDAY_DATA_DIR"] = data
    # The data files of this checkout, wherever the binaries were built or copied to.
    env.setdefault("MATCHDAY_ASSETS", os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets"))
    return env


def play_run(game, cores, env, seconds, sample_rss=False):
    """matchday --autoplay --stats on `cores`; returns (stdout, largest RSS in play, MB)."""
    cmd = ["taskset", "-c", cores, game, "--autoplay", "--seed", "7", "--stats", "--trace",
           "--quit-after", str(seconds)]
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    out, rss, playing = [], 0, [False]

    def reader():
        for line in p.stdout:
            out.append(line)
            if "PlayingMatch 1" in line:
                playing[0] = True

    t = threading.Thread(target=reader)
    t.start()
    while p.poll() is None:
        if sample_rss and playing[0]:
            try:
                with open(f"/proc/{p.pid}/status") as f:
                    for line in f:
                        if line.startswith("VmRSS:"):
                            rss = max(rss, int(line.split()[1]) // 1024)
            except OSError:
                pass
        time.sleep(0.25)
    t.join()
    return "".join(out), rss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-test")
    ap.add_argument("--record", required=True)
    ap.add_argument("--play-frames", default="1500:4500")
    ap.add_argument("--cores", default="0,1")
    ap.add_argument("--skip-load", action="store_true", help="leave out the runs with busy neighbours")
    ap.add_argument("--start-runs", type=int, default=5, help="start-ups timed for each first-frame figure")
    ap.add_argument("--start-only", action="store_true", help="only the first-frame figures")
    a = ap.parse_args()
    b = a.build
    replay, floor, game = f"{b}/bench/frame_replay", f"{b}/bench/floor_quad", f"{b}/apps/matchday/matchday"
    first, last = a.play_frames.split(":")
    data = tempfile.mkdtemp(prefix="window-bench-")
    env = game_env(data)
    pin = ["taskset", "-c", a.cores]

    if a.start_only:
        start_figures(a, pin, game, env)
        return
    floor_out = run(pin + [floor, "--frames", "1200"], env)
    play_out = run(pin + [replay, a.record, "--time", a.play_frames, "--last", last], env)
    # Over the same play frames as the timing (each pass is waited on, so this run is not timed).
    frag_out = run([replay, a.record, "--time", a.play_frames, "--last", last, "--fragments"], env)
    fl, pl = figures(floor_out, "work-ms"), figures(play_out, "work-ms")
    print(f"floor quad   work-ms p50 {fl[0]:.2f} p95 {fl[1]:.2f} p99 {fl[2]:.2f}")
    print(f"open play    work-ms p50 {pl[0]:.2f} p95 {pl[1]:.2f} p99 {pl[2]:.2f}")
    print(f"ratio        p50 {pl[0] / fl[0]:.2f}x the floor (target <= 1.6), p99 {pl[2]:.2f} ms (target <= 16.7)")
    for line in frag_out.splitlines():
        if line.startswith("fragments-per-pixel"):
            print(line + ("   (target <= 1.3)" if line.split()[1] == "all" else ""))

    out, rss = play_run(game, a.cores, env, 40, sample_rss=True)
    m = re.search(r"play: fps ([\d.]+)", out)
    print(f"game alone   play fps {m.group(1) if m else '?'}; resident in play {rss} MB (target <= 150)")
    if not a.skip_load:
        burners = [subprocess.Popen(pin + [sys.executable, "-c", "while True: pass"]) for _ in range(2)]
        try:
            out, _ = play_run(game, a.cores, env, 40)
        finally:
            for p in burners:
                p.kill()
        m = re.search(r"play: fps ([\d.]+)", out)
        print(f"game + 2 busy processes on its cores: play fps {m.group(1) if m else '?'} (target 60)")

    start_figures(a, pin, game, env)


def start_figures(a, pin, game, env):
    # Start-up is one sample a run, and a busy machine moves it: the median of several runs.
    for label in ("warm", "cold"):
        times, parts = [], {}
        if label == "warm":
            run(pin + [game, "--quit-after", "0.5", "--stats"], env)  # fills the cache
        for _ in range(a.start_runs):
            e = dict(env)
            if label == "cold":
                e["MESA_SHADER_CACHE_DIR"] = tempfile.mkdtemp(prefix="shader-cache-")
            out = run(pin + [game, "--quit-after", "0.5", "--stats"], e)
            m = re.search(r"first-frame-s: ([\d.]+) (.*)", out)
            if m:
                times.append(float(m.group(1)))
                parts[float(m.group(1))] = m.group(2)
        target = "0.3" if label == "warm" else "0.6"
        if times:
            mid = sorted(times)[len(times) // 2]
            print(f"first frame  {label}: median {mid:.3f} of {len(times)} {parts[mid]}, all "
                  + " ".join(f"{t:.3f}" for t in times) + f" (target <= {target} s)")
        else:
            print(f"first frame  {label}: ? (target <= {target} s)")


if __name__ == "__main__":
    main()

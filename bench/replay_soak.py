#!/usr/bin/env python3
"""Records whole windowed matches and replays each headless, checking every frame's hash.

Each match: the windowed game under its own virtual X server with --autoplay --monkey
(the real menus, random keys, pauses and focus losses in play), short halves, a seed and
two teams of its own, recorded with --record. When the autoplay is back at the menu the
game is closed (SIGTERM, as a window close), then matchday-sim --replay FILE --json plays
the record headless and must report the same state hash at every frame.

  bench/replay_soak.py --game build-test/apps/matchday/matchday \\
                       --sim build-test/apps/matchday-sim/matchday-sim --matches 100 --windows 4
"""
import argparse
import concurrent.futures
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time


def one_match(i, args, work):
    rng = random.Random(args.seed * 1000 + i)
    home, away = rng.sample(range(32), 2)
    record = os.path.join(work, f"match-{i:03d}.record")
    data = tempfile.mkdtemp(prefix=f"data-{i:03d}-", dir=work)
    env = dict(os.environ, MATCHDAY_DATA_DIR=data)
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -nolisten tcp", args.game, "--autoplay", "--monkey",
           "--teams", f"{home},{away}", "--seed", str(args.seed * 1000 + i), "--half-seconds",
           str(args.half_seconds), "--record", record, "--quit-after", str(args.max_seconds)]
    start = time.time()
    game = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env,
                            start_new_session=True)
    finished = False
    for line in game.stdout:
        if "full time, back at the quick-match menu" in line:
            finished = True
            # The game itself (xvfb-run's child) quits as on a window close and ends its record.
            children = subprocess.run(["pgrep", "-P", str(game.pid), "-x", "matchday"], capture_output=True,
                                      text=True).stdout.split()
            for pid in children:
                os.kill(int(pid), signal.SIGTERM)
            if not children:
                os.killpg(game.pid, signal.SIGTERM)
            break
    try:
        game.wait(timeout=120)
    except subprocess.TimeoutExpired:
        os.killpg(game.pid, signal.SIGKILL)
        return {"match": i, "ok": False, "why": "the game did not close"}
    played = time.time() - start
    if not os.path.exists(record):
        return {"match": i, "ok": False, "why": f"no record (game exit {game.returncode})"}
    sim = subprocess.run([args.sim, "--replay", record, "--json"], capture_output=True, text=True, timeout=600)
    try:
        report = json.loads(sim.stdout)
    except ValueError:
        return {"match": i, "ok": False, "why": f"replay exit {sim.returncode}: {sim.stderr.strip()[-300:]}"}
    events = sum(1 for line in open(record) if line.startswith("e "))
    ok = sim.returncode == 0 and report.get("matched") and report.get("record_complete")
    return {"match": i, "ok": bool(ok), "finished": finished, "frames": report.get("frames"), "events": events,
            "first_mismatch": report.get("first_mismatch_frame"), "seconds": round(played, 1),
            "why": "" if ok else sim.stderr.strip()[-300:]}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--game", required=True)
    p.add_argument("--sim", required=True)
    p.add_argument("--matches", type=int, default=100)
    p.add_argument("--windows", type=int, default=4, help="games running at once (default 4)")
    p.add_argument("--half-seconds", type=int, default=15)
    p.add_argument("--max-seconds", type=int, default=600, help="seconds of play before a game is closed anyway")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--keep", help="folder to keep the records in (default: a temporary one)")
    args = p.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="matchday-replay-soak-")
    os.makedirs(work, exist_ok=True)
    results = []
    start = time.time()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.windows) as pool:
        for r in pool.map(lambda i: one_match(i, args, work), range(args.matches)):
            results.append(r)
            print(json.dumps(r), flush=True)
    good = [r for r in results if r["ok"]]
    summary = {
        "matches": len(results),
        "replayed_exactly": len(good),
        "reached_full_time": sum(1 for r in results if r.get("finished")),
        "frames": sum(r.get("frames") or 0 for r in good),
        "input_events": sum(r.get("events") or 0 for r in good),
        "minutes": round((time.time() - start) / 60, 1),
        "records": work,
    }
    print(json.dumps(summary, indent=2))
    return 0 if len(good) == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())

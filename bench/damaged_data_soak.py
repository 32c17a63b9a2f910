#!/usr/bin/env python3
"""Damages every shipped data file many ways and runs the simulator on each variant.

For each file under assets/ (team table, stadium, interface layouts, animation, texts)
this writes N damaged variants, one at a time, into a private copy of assets/ and runs
matchday-sim on it with MATCHDAY_ASSETS pointing there: --open-play 1 for data files, a
whole quick match for interface layouts (a match needs its panels). Damage kinds, in
turn: cut at a random byte, a value of the wrong type, keys removed, a huge array,
another encoding (UTF-16, Latin-1, stray bytes, NULs), bytes flipped.

Each run must end one of two ways: exit 0 with a log line naming the file (the bad
values were replaced), or exit 1 naming the file (nothing sensible could be played).
A signal, a sanitizer report, any other exit or a run past --timeout is a failure.
Variants whose damage left the data equivalent are counted as "unchanged".

  bench/damaged_data_soak.py --sim build-test/apps/matchday-sim/matchday-sim --variants 2000 --jobs 8
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

KINDS = ["truncate", "wrong_type", "missing_keys", "huge_array", "encoding", "flip"]


def nodes(doc, path=()):
    yield path, doc
    if isinstance(doc, dict):
        for k, v in doc.items():
            yield from nodes(v, path + (k,))
    elif isinstance(doc, list):
        for i, v in enumerate(doc):
            yield from nodes(v, path + (i,))


def set_at(doc, path, value):
    if not path:
        return value
    parent = doc
    for p in path[:-1]:
        parent = parent[p]
    parent[path[-1]] = value
    return doc


def damage(text, kind, rng):
    raw = text.encode("utf-8")
    if kind == "truncate":
        return raw[: rng.randrange(0, len(raw))]
    if kind == "flip":
        b = bytearray(raw)
        for _ in range(rng.randint(1, 20)):
            b[rng.randrange(len(b))] = rng.randrange(256)
        return bytes(b)
    if kind == "encoding":
        choice = rng.randrange(5)
        if choice == 0:
            return text.encode("utf-16")
        if choice == 1:
            return text.encode("latin-1", errors="replace").replace(b"a", b"\xe4", rng.randint(1, 50))
        if choice == 2:
            b = bytearray(raw)
            for _ in range(rng.randint(1, 10)):
                b.insert(rng.randrange(len(b)), rng.choice([0x80, 0xC3, 0xFF, 0xFE, 0xED]))
            return bytes(b)
        if choice == 3:
            b = bytearray(raw)
            for _ in range(rng.randint(1, 10)):
                b.insert(rng.randrange(len(b)), 0)
            return bytes(b)
        return b"\xef\xbb\xbf" + raw  # a byte-order mark
    doc = json.loads(text)
    all_nodes = list(nodes(doc))
    if kind == "wrong_type":
        for _ in range(rng.randint(1, 5)):
            path, _ = rng.choice(all_nodes)
            value = rng.choice([7, -1, 1e308, 3.5, "red", "", True, None, [], {}, [1, 2], {"x": 1}, 2**63])
            try:
                doc = set_at(doc, path, value)
            except (KeyError, IndexError, TypeError):
                pass
            all_nodes = list(nodes(doc))
    elif kind == "missing_keys":
        objects = [(p, n) for p, n in all_nodes if isinstance(n, dict) and n]
        for _ in range(rng.randint(1, 8)):
            if not objects:
                break
            _, obj = rng.choice(objects)
            if obj:
                del obj[rng.choice(list(obj.keys()))]
    elif kind == "huge_array":
        arrays = [(p, n) for p, n in all_nodes if isinstance(n, list)]
        if arrays:
            path, arr = rng.choice(arrays)
            element = arr[0] if arr else 1
            doc = set_at(doc, path, [element] * rng.choice([1000, 20000, 100000]))
        else:
            doc = set_at(doc, (), [doc] * 1000)
    return json.dumps(doc).encode("utf-8")


def run_variant(job):
    args, worker_dir, rel, index = job
    rng = random.Random(zlib.crc32(f"{rel}:{index}:{args.seed}".encode()))  # the same variants every run
    kind = KINDS[index % len(KINDS)]
    original = open(os.path.join(args.assets, rel), encoding="utf-8").read()
    data = damage(original, kind, rng)
    target = os.path.join(worker_dir, rel)
    with open(target, "wb") as f:
        f.write(data)
    name = os.path.basename(rel)
    ui = rel.startswith("ui/")
    cmd = [args.sim, "--home", "0", "--away", "1", "--json"] if ui else [args.sim, "--open-play", "1", "--json"]
    env = dict(os.environ, MATCHDAY_ASSETS=worker_dir)
    start = time.time()
    try:
        p = subprocess.run(cmd, capture_output=True, env=env, timeout=args.timeout)
        code, err = p.returncode, p.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        code, err = None, ""
    seconds = time.time() - start
    with open(target, "w", encoding="utf-8") as f:  # the next variant starts from the shipped file
        f.write(original)
    if code is None:
        outcome = "hang"
    elif code < 0 or "AddressSanitizer" in err or "runtime error" in err:
        outcome = "crash"
    elif code == 1 and name in err:
        outcome = "refused"
    elif code == 0 and name in err:
        outcome = "logged"
    elif code == 0 and data.decode("utf-8", "replace") == original:
        outcome = "unchanged"
    elif code == 0:
        outcome = "silent"
    else:
        outcome = "other"
    if args.keep and outcome in ("hang", "crash", "other"):
        os.makedirs(args.keep, exist_ok=True)
        with open(os.path.join(args.keep, f"{name}.{kind}.{index}"), "wb") as f:
            f.write(data)
    return rel, kind, outcome, seconds, code, err[-400:]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--sim", required=True)
    p.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    p.add_argument("--variants", type=int, default=2000, help="damaged variants per file (default 2000)")
    p.add_argument("--jobs", type=int, default=8)
    p.add_argument("--timeout", type=float, default=120.0, help="seconds before a run counts as a hang")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--only", help="only files whose path contains this")
    p.add_argument("--keep", help="write each failing variant into this folder (FILE.KIND.INDEX)")
    args = p.parse_args()
    args.assets = os.path.abspath(args.assets)
    files = sorted(os.path.relpath(os.path.join(d, f), args.assets)
                   for d, _, fs in os.walk(args.assets) for f in fs if f.endswith(".json"))
    if args.only:
        files = [f for f in files if args.only in f]
    work = tempfile.mkdtemp(prefix="matchday-damaged-")
    workers = []
    for w in range(args.jobs):
        d = os.path.join(work, f"w{w}")
        shutil.copytree(args.assets, d)
        workers.append(d)
    tally = {}
    problems = []
    start = time.time()
    for rel in files:
        jobs = [(args, workers[i % args.jobs], rel, i) for i in range(args.variants)]
        counts = {}
        # One worker folder per job slot: each slot runs its own variants one after another.
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            slots = [[j for j in jobs if j[1] == d] for d in workers]
            for results in pool.map(lambda slot: [run_variant(j) for j in slot], slots):
                for rel_, kind, outcome, seconds, code, err in results:
                    counts[outcome] = counts.get(outcome, 0) + 1
                    if outcome in ("hang", "crash", "other", "silent"):
                        problems.append({"file": rel_, "kind": kind, "outcome": outcome, "exit": code, "stderr": err})
        tally[rel] = counts
        print(json.dumps({"file": rel, **counts}), flush=True)
    shutil.rmtree(work, ignore_errors=True)
    bad = sum(c.get(k, 0) for c in tally.values() for k in ("hang", "crash", "other"))
    print(json.dumps({"files": len(files), "variants_each": args.variants, "crashes_hangs_other": bad,
                      "minutes": round((time.time() - start) / 60, 1)}, indent=2))
    # The failures first, then a sample of the variants that loaded without a line.
    problems.sort(key=lambda pr: pr["outcome"] == "silent")
    for pr in problems[:40]:
        print(json.dumps(pr))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

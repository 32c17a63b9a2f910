"""What the soak scripts in bench/ share: running matchday-sim once per seed, a few at a
time (each run is its own process; the threads only wait on them), and the closing lines
(one "FAIL ..." line per failure, then "N passed, N failed") with the exit code."""
import concurrent.futures


def run_all(fn, items, jobs):
    """fn(item) for every item, `jobs` at a time: a dict item -> result, in item order."""
    with concurrent.futures.ThreadPoolExecutor(max(1, jobs)) as pool:
        return dict(zip(items, pool.map(fn, items)))


def finish(failures):
    """Prints the failures and the closing line; the exit code (1 when anything failed)."""
    for f in failures:
        print("FAIL", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0

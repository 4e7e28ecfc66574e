#!/usr/bin/env python3
"""Compares two builds on whole headless bot rounds, run in turn on the same machine.

    python3 bench/compare_rounds.py OLD_BUILD NEW_BUILD [SEED ...]

Each build folder holds app/candy-ambush. For every seed (1 2 3 unless given) the two
programs run nine times each, alternating, every run with a fresh data folder; the best and
the median wall time are printed with game seconds per real second. Alternating matters on a
shared machine, whose speed can swing by a quarter within minutes: figures taken one after the
other compare the machine, not the builds. Pin it to one core for steadier figures
(`taskset -c 3 python3 bench/compare_rounds.py ...`).
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 9
GAME_SECONDS = 230.6  # the preparation, the title and the 180 s round of a bot round


def program(build):
    path = os.path.join(build, "app", "candy-ambush")
    if not os.access(path, os.X_OK):
        sys.exit(f"compare_rounds: no program at {path}; give a build folder (e.g. build)")
    return path


def one_round(path, seed):
    with tempfile.TemporaryDirectory(prefix="candy-compare-") as home:
        env = dict(os.environ, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config")
        start = time.perf_counter()
        done = subprocess.run(
            [path, "--headless", "--autoplay", "--seed", str(seed), "--report", "json"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"compare_rounds: {path} failed on seed {seed} (exit {done.returncode}):\n"
                 f"{done.stderr.strip()}")
    return seconds


def main(argv):
    if len(argv) < 3 or not all(s.isdigit() for s in argv[3:]):
        sys.exit("usage: python3 bench/compare_rounds.py OLD_BUILD NEW_BUILD [SEED ...]")
    old, new = program(argv[1]), program(argv[2])
    for seed in [int(s) for s in argv[3:]] or [1, 2, 3]:
        times = {old: [], new: []}
        for _ in range(RUNS):
            for path in (old, new):
                times[path].append(one_round(path, seed))
        best_old, best_new = min(times[old]), min(times[new])
        print(f"seed {seed}: old best {best_old:.3f} s ({GAME_SECONDS / best_old:.0f} game s/s), "
              f"median {statistics.median(times[old]):.3f} s | new best {best_new:.3f} s "
              f"({GAME_SECONDS / best_new:.0f} game s/s), median "
              f"{statistics.median(times[new]):.3f} s | new is {best_old / best_new:.2f}x")


if __name__ == "__main__":
    main(sys.argv)

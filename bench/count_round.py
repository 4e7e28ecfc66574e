#!/usr/bin/env python3
"""Counts the instructions of a whole headless bot round under callgrind.

    python3 bench/count_round.py BUILD [SEED ...]

For every seed (1 unless given) the round runs once under valgrind's callgrind with a fresh
data folder, and the program's instructions are printed: in all, in Box2D's library, in
Box2D's world step, and everything else (the engine, the game, start-up, the C library).

Counts of instructions do not swing with the machine's load as wall times do (a shared
machine's speed can change by a third within minutes), so two builds can be compared with
two runs instead of many interleaved ones. They do not see cache misses or the time the
kernel spends loading libraries, so a change is confirmed in wall time afterwards with
bench/compare_rounds.py. A run takes about 20 seconds per seed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

STEP = "b2World::Step("
LIBRARY = "libbox2d.so"


def program(build):
    path = os.path.join(build, "app", "candy-ambush")
    if not os.access(path, os.X_OK):
        sys.exit(f"count_round: no program at {path}; give a build folder (e.g. build)")
    return path


def count(path, seed):
    with tempfile.TemporaryDirectory(prefix="candy-count-") as home:
        out = os.path.join(home, "callgrind.out")
        env = dict(os.environ, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config")
        done = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", path, "--headless",
             "--autoplay", "--seed", str(seed), "--report", "json"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit(f"count_round: the round of seed {seed} failed under valgrind "
                     f"(exit {done.returncode}):\n{done.stderr.strip()[-2000:]}")
        exclusive = annotate(out, inclusive=False)
        inclusive = annotate(out, inclusive=True)
    total = exclusive["total"]
    library = sum(n for name, n in exclusive["functions"] if LIBRARY in name)
    step = max((n for name, n in inclusive["functions"] if STEP in name and LIBRARY in name),
               default=0)
    return total, library, step


def annotate(out, inclusive):
    text = subprocess.run(
        ["callgrind_annotate", f"--inclusive={'yes' if inclusive else 'no'}",
         "--threshold=100", out],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
    total = 0
    functions = []
    for line in text.splitlines():
        match = re.match(r"\s*([\d,]+)\s+(?:\([ \d.]+%\)\s+)?(.*)$", line)
        if not match:
            continue
        number = int(match.group(1).replace(",", ""))
        name = match.group(2)
        if name.startswith("PROGRAM TOTALS"):
            total = number
        elif ":" in name:
            functions.append((name, number))
    return {"total": total, "functions": functions}


def main(argv):
    if len(argv) < 2 or not all(s.isdigit() for s in argv[2:]):
        sys.exit("usage: python3 bench/count_round.py BUILD [SEED ...]")
    for tool in ("valgrind", "callgrind_annotate"):
        if not shutil.which(tool):
            sys.exit(f"count_round: {tool} is not installed (apt-get install -y valgrind)")
    path = program(argv[1])
    for seed in [int(s) for s in argv[2:]] or [1]:
        total, library, step = count(path, seed)
        print(f"seed {seed}: {total / 1e6:,.1f} M instructions in all; Box2D "
              f"{library / 1e6:,.1f} M (its world step {step / 1e6:,.1f} M); the rest "
              f"{(total - library) / 1e6:,.1f} M")


if __name__ == "__main__":
    main(sys.argv)

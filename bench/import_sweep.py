#!/usr/bin/python3
"""Usage: bench/import_sweep.py [--time-limit S] [--mutants N] [--jobs J] [SBTOOL] [MODELS]

Imports every file below MODELS (default /usr/share/assimp/models, Debian's assimp-testmodels)
with SBTOOL (default build/release/tools/sbtool/sbtool), the files of the formats import reads
also at --max-points 5, 50 and 300, and N (default 8) mutated copies of each of those (bytes
flipped, a block repeated, the file cut short; the same copies on every run). Every run must end
with exit 0, or exit 2 and a message, within the time limit given to import (--time-limit S,
default 10) and a few seconds more; never a signal, never another status, never silence.
Prints the counts of each outcome, the slowest runs, and every run that broke the rule; exits
with 1 when one did. Takes a few minutes."""

import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CLAIMED = (".obj", ".stl", ".ply", ".off", ".gltf", ".glb")
GRACE_S = 5


def mutate(data, rng):
    data = bytearray(data)
    kind = rng.randrange(3)
    if kind == 0 and data:  # flip a few bytes
        for _ in range(1 + rng.randrange(8)):
            data[rng.randrange(len(data))] = rng.randrange(256)
    elif kind == 1 and data:  # repeat a block
        start = rng.randrange(len(data))
        block = data[start:start + 1 + rng.randrange(256)]
        at = rng.randrange(len(data))
        data[at:at] = block * (1 + rng.randrange(16))
    else:  # cut short
        del data[rng.randrange(len(data) + 1):]
    return bytes(data)


def run(sbtool, mesh, extra, time_limit, workdir):
    out = os.path.join(workdir, "Out.SB")
    command = [sbtool, "import", mesh, "-o", out, "--time-limit", str(time_limit)] + extra
    start = time.monotonic()
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=time_limit + GRACE_S)
    except subprocess.TimeoutExpired:
        return ("timeout", time.monotonic() - start, mesh, extra, "")
    elapsed = time.monotonic() - start
    err = done.stderr.decode(errors="replace").strip()
    if done.returncode < 0:
        outcome = "signal %d" % -done.returncode
    elif done.returncode == 0:
        outcome = "exit 0"
    elif done.returncode == 2 and err:
        outcome = "reader failed" if "the mesh reader failed" in err else "exit 2"
    else:
        outcome = "exit %d%s" % (done.returncode, "" if err else " without a message")
    leftovers = [name for name in os.listdir(workdir) if name.startswith(".")]
    if leftovers:
        outcome = "left " + ", ".join(leftovers)
    return (outcome, elapsed, mesh, extra, err.splitlines()[-1] if err else "")


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--time-limit", type=int, default=10)
    parser.add_argument("--mutants", type=int, default=8)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("sbtool", nargs="?",
                        default=os.path.join(ROOT, "build/release/tools/sbtool/sbtool"))
    parser.add_argument("models", nargs="?", default="/usr/share/assimp/models")
    args = parser.parse_args()

    files = sorted(os.path.join(d, f) for d, _, names in os.walk(args.models) for f in names
                   if os.path.isfile(os.path.join(d, f)))
    mutant_dir = tempfile.mkdtemp(prefix="import_sweep_")
    jobs = []
    rng = random.Random(1)
    for path in files:
        jobs.append((path, []))
        if not path.lower().endswith(CLAIMED):
            continue
        for points in ("5", "50", "300"):
            jobs.append((path, ["--max-points", points]))
        with open(path, "rb") as f:
            data = f.read()
        # Beside a copy of its folder's other files, so that buffers and materials are found.
        folder = os.path.join(mutant_dir, str(len(jobs)))
        shutil.copytree(os.path.dirname(path), folder, symlinks=True,
                        ignore=lambda d, names: [n for n in names
                                                 if os.path.isdir(os.path.join(d, n))])
        stem, ext = os.path.splitext(os.path.basename(path))
        for m in range(args.mutants):
            mutant = os.path.join(folder, "%s.m%d%s" % (stem, m, ext))
            with open(mutant, "wb") as f:
                f.write(mutate(data, rng))
            jobs.append((mutant, []))

    results = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        def one(job):
            workdir = tempfile.mkdtemp(prefix="import_sweep_run_")
            try:
                return run(args.sbtool, job[0], job[1], args.time_limit, workdir)
            finally:
                shutil.rmtree(workdir)
        results = list(pool.map(one, jobs))
    shutil.rmtree(mutant_dir)

    counts = {}
    for outcome, *_ in results:
        counts[outcome] = counts.get(outcome, 0) + 1
    print("%d runs over %d files (%d of them in a format import reads), time limit %d s" %
          (len(results), len(files), sum(f.lower().endswith(CLAIMED) for f in files),
           args.time_limit))
    for outcome, count in sorted(counts.items(), key=lambda item: -item[1]):
        print("  %-20s %d" % (outcome, count))
    reasons = {}
    for outcome, _, _, _, err in results:
        if outcome == "reader failed":
            reason = err.split("the mesh reader failed (", 1)[1].split(";")[0].rstrip(")")
            reasons[reason] = reasons.get(reason, 0) + 1
    for reason, count in sorted(reasons.items(), key=lambda item: -item[1]):
        print("    %-38s %d" % (reason, count))
    print("slowest:")
    for outcome, elapsed, mesh, extra, _ in sorted(results, key=lambda r: -r[1])[:5]:
        print("  %6.2f s  %s  %s %s" % (elapsed, outcome, os.path.relpath(mesh, args.models)
                                        if mesh.startswith(args.models) else mesh, " ".join(extra)))
    good = ("exit 0", "exit 2", "reader failed")
    bad = [r for r in results if r[0] not in good]
    for outcome, elapsed, mesh, extra, err in bad:
        print("BROKE THE RULE: %s (%.1f s): %s %s: %s" % (outcome, elapsed, mesh, " ".join(extra),
                                                          err))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

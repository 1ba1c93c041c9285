#!/usr/bin/env python3
"""Time from process start to the first statement of Main, against a bare interpreter start.

Both are measured in the same run, repeated, and the medians compared:
  host:     brightmine mounts its archives, loads strings.bin and the settings, starts the
            embedded interpreter and imports Main from the archive
  uncached: the host with no cache folder it can write, so the interpreter compiles its own
            library's modules at every start
  baseline: the system's python3 -I -S running one statement

Usage: bench_startup.py [BIN_DIR] [REPEATS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BIN_DIR = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../build/bin")
REPEATS = int(sys.argv[2]) if len(sys.argv) > 2 else 30
FIRST_STATEMENT = "import time\nprint(time.clock_gettime_ns(time.CLOCK_MONOTONIC))\n"


def measure(command, env):
    start = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    result = subprocess.run(command, env=env, check=True, capture_output=True, text=True)
    if not result.stdout.split():
        # The host ended before Main (no display and no headless driver asked for, for example).
        sys.exit("%s printed nothing; its standard error said:\n%s" % (command[0], result.stderr))
    return (int(result.stdout.split()[-1]) - start) / 1e6


def main():
    with tempfile.TemporaryDirectory() as root:
        game, sources = os.path.join(root, "game"), os.path.join(root, "src")
        os.makedirs(game)
        os.makedirs(sources)
        for name in ("brightmine", "SdlPlatform.so"):
            shutil.copy2(os.path.join(BIN_DIR, name), game)
        with open(os.path.join(sources, "Main.py"), "w") as f:
            f.write(FIRST_STATEMENT)
        shutil.copy2(os.path.join(BIN_DIR, "Brightmine.stg"), os.path.join(root, "sample.stg"))
        strings = subprocess.run([os.path.join(BIN_DIR, "stgtool"), "extract", os.path.join(root, "sample.stg"),
                                  "strings.bin"], check=True, capture_output=True).stdout
        with open(os.path.join(sources, "strings.bin"), "wb") as f:
            f.write(strings)
        subprocess.run([os.path.join(BIN_DIR, "stgtool"), "pack", os.path.join(game, "Brightmine.stg"), sources],
                       check=True)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(root, "cfg"), XDG_RUNTIME_DIR=root,
                   XDG_CACHE_HOME=os.path.join(root, "cache"))
        uncached_env = dict(env, XDG_CACHE_HOME="/dev/null")
        host, uncached, baseline = [], [], []
        for _ in range(REPEATS):
            host.append(measure([os.path.join(game, "brightmine")], env))
            uncached.append(measure([os.path.join(game, "brightmine")], uncached_env))
            baseline.append(measure(["/usr/bin/python3", "-I", "-S", "-c", FIRST_STATEMENT], env))
        h, u, b = statistics.median(host), statistics.median(uncached), statistics.median(baseline)
        print("start to first statement of Main: %.2f ms (median of %d)" % (h, REPEATS))
        print("the same without a cache folder:  %.2f ms (median of %d)" % (u, REPEATS))
        print("bare interpreter start (baseline): %.2f ms (median of %d)" % (b, REPEATS))
        print("ratio host / baseline: %.2f (without a cache folder: %.2f)" % (h / b, u / b))


if __name__ == "__main__":
    main()

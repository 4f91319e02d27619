#!/usr/bin/env python3
"""Runs every bench of bench/ against its reference and prints one line per
figure: the idle loop (median of five runs of 5 s, against its goal), the
renderer against pixman and the text outline against the direct filter
(Google Benchmark's ratio counters; medians where a bench repeats),
transition frames against a plain frame (medians of seven), skip mode in pages
a second of work against a still frame of the same screen and as the player
sees it (medians of five), the start to the first picture against a minimal
SDL program (medians of five), the resident size over 60 s of play and of
skip mode beside the minimal SDL program's, and over 50 quick loads.

usage: run_all.py BUILD_FOLDER   (a release build with the demo game)
"""
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def idle(build, extra, goal, label):
    runs = []
    for _ in range(5):
        out = subprocess.run([sys.executable, os.path.join(HERE, "idle_loop.py"),
                              os.path.join(build, "Vorlinde"), "5", *extra],
                             capture_output=True, text=True, check=True).stdout
        runs.append(float(out.rsplit("=", 1)[1].split("%")[0]))
    print("%-44s %6.2f %% of one core (median of 5; goal <= %.0f %%; runs %s)"
          % (label, statistics.median(runs), goal, " ".join("%.2f" % r for r in runs)))


def google(build, name, label):
    # Benches with repetitions report aggregates: their medians are printed.
    out = subprocess.run([os.path.join(build, "bench", name), "--benchmark_format=json",
                          "--benchmark_filter=manual_time|ComposeScene"],
                         stdout=subprocess.PIPE, text=True, check=True).stdout
    for b in json.loads(out)["benchmarks"]:
        if "ratio" in b and b.get("aggregate_name", "median") == "median":
            extra = " ".join("%s %.3f" % (k, v) for k, v in b.items() if k.endswith("_ms"))
            case = b["run_name"].split("/min_time")[0].split("/manual")[0]
            print("%-44s %6.3f x its reference (%s)" % (label + " " + case, b["ratio"], extra))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    demo = os.path.join(build, "demo-game")
    idle(build, [], 1, "idle, still screen, Xvfb")
    idle(build, ["--dummy"], 1, "idle, still screen, dummy video")
    idle(build, ["--page", demo], 2, "idle, click-wait page, Xvfb")
    idle(build, ["--page", demo, "--dummy"], 2, "idle, click-wait page, dummy video")
    google(build, "compose_scene", "compose vs pixman")
    google(build, "spread_alpha", "spreadAlpha vs direct filter")
    subprocess.run([os.path.join(build, "bench", "transition_frames")], stderr=subprocess.DEVNULL, check=True)
    subprocess.run([os.path.join(build, "bench", "skip_pages"), demo], stderr=subprocess.DEVNULL, check=True)
    minimal = os.path.join(build, "bench", "minimal_sdl")
    subprocess.run([sys.executable, os.path.join(HERE, "start_time.py"), os.path.join(build, "Vorlinde"), demo,
                    minimal], check=True)
    subprocess.run([sys.executable, os.path.join(HERE, "memory_growth.py"), os.path.join(build, "Vorlinde"), demo,
                    minimal], check=True)
    subprocess.run([sys.executable, os.path.join(HERE, "memory_growth.py"), os.path.join(build, "Vorlinde"), demo,
                    "--loads", "50"], check=True)


if __name__ == "__main__":
    main()

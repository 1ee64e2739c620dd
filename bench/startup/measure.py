#!/usr/bin/env python3
"""Times the desktop game's start: launch to the first drawn main-menu frame, N runs, each with fresh saved
progress, on one rasteriser thread unless LP_NUM_THREADS says otherwise; then the headless runner's process
time (user + system) from launch to "scene: MainMenu". Prints every run, the median and the spread.
A benchmark, not a test: it reads the wall clock.

  bench/startup/measure.py [--runs N] [--offscreen] [BUILD_DIR]   (default build/default, 9 runs)

Without --offscreen the game opens a real window: on DISPLAY when set, else on an Xvfb of its own.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def summary(label, values, unit, digits):
    values = sorted(values)
    text = " ".join(f"{v:.{digits}f}" for v in values)
    print(f"{label}: median {statistics.median(values):.{digits}f} {unit}, "
          f"spread {values[0]:.{digits}f} to {values[-1]:.{digits}f} (runs: {text})")


PHASES = [("entered_ns", "launch to main"), ("opened_ns", "window, context and renderer"),
          ("first_frame_ns", "the first frame"), ("menu_built_ns", "the splash to the menu built"),
          ("drawn_ns", "the menu's first frame")]


def first_menu_frames(probe, runs, env):
    seconds = []
    phases = {key: [] for key, _ in PHASES}
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as home:
            launched = time.time_ns()
            out = subprocess.run([probe, os.path.join(home, "prefs.txt")], env=env, capture_output=True,
                                 text=True, timeout=120)
            line = next((l for l in out.stdout.splitlines() if l.startswith("first-menu-frame")), None)
            if out.returncode != 0 or not line:
                sys.exit(f"first_menu_frame failed ({out.returncode}): {out.stderr.strip()}")
            fields = dict(f.split("=") for f in line.split()[1:])
            seconds.append((int(fields["drawn_ns"]) - launched) / 1e9)
            before = launched
            for key, _ in PHASES:
                phases[key].append((int(fields[key]) - before) / 1e9)
                before = int(fields[key])
    return seconds, phases


def headless_starts(game, runs):
    cpu = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as home:
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            out = subprocess.run([game, "--headless", "--prefs", os.path.join(home, "prefs.txt"), "-"],
                                 input="waitfor scene: MainMenu\n", capture_output=True, text=True, timeout=60)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            if out.returncode != 0 or "scene: MainMenu" not in out.stdout:
                sys.exit(f"tarmac --headless failed ({out.returncode}): {out.stderr.strip()}")
            cpu.append((after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000.0)
    return cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--offscreen", action="store_true", help="SDL's offscreen driver, no window")
    parser.add_argument("build", nargs="?", default=os.path.join(os.path.dirname(__file__), "../../build/default"))
    args = parser.parse_args()
    probe = os.path.join(args.build, "first_menu_frame")
    game = os.path.join(args.build, "tarmac")
    env = dict(os.environ)
    env.setdefault("LP_NUM_THREADS", "1")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    xvfb = None
    if args.offscreen:
        env["SDL_VIDEODRIVER"] = "offscreen"
    elif not env.get("DISPLAY"):
        if not shutil.which("Xvfb"):
            sys.exit("no DISPLAY and no Xvfb: install xvfb, or pass --offscreen")
        display = f":{100 + os.getpid() % 800}"
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        env["DISPLAY"] = display
    try:
        where = "offscreen" if args.offscreen else f"window on {env['DISPLAY']}"
        print(f"desktop, {where}, LP_NUM_THREADS={env['LP_NUM_THREADS']}, {args.runs} runs")
        seconds, phases = first_menu_frames(probe, args.runs, env)
        summary("launch to first drawn menu frame", seconds, "s", 3)
        for key, label in PHASES:
            summary(f"  {label}", phases[key], "s", 3)
        summary("headless launch to scene: MainMenu, process time", headless_starts(game, args.runs), "ms", 0)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Resident size of the demo under Xvfb: after start-up, and after SECONDS of
play (the first page waiting for a click) or of skip mode (Ctrl held through
the pages), so that anything that grows shows (goal: nothing grows); the
sizes at every sixth of the time show whether a growth goes on or levels
off. The reference, the minimal SDL program (bench/minimal_sdl.c) showing
one frame in the same Xvfb, is measured over the same seconds of play.

usage: memory_growth.py VORLINDE_BINARY DEMO_GAME_FOLDER MINIMAL_SDL_BINARY [SECONDS]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xvfb import start_xvfb


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def run(binary, demo, minimal, seconds, skip):
    """Resident sizes of the game at every sixth of the time and, with
    minimal, of the reference at the start and the end."""
    folder = tempfile.mkdtemp(prefix="vorlinde-memory-")
    shutil.rmtree(folder)
    shutil.copytree(demo, folder)
    server, display = start_xvfb()
    runtime = tempfile.mkdtemp(prefix="vorlinde-memory-run-")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=runtime)
    programs = [subprocess.Popen([binary], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)]
    if minimal:
        programs.append(subprocess.Popen([minimal], env=env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL))
    game = programs[0]
    try:
        time.sleep(3.0)
        if skip:
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(game.pid)],
                                    env=env, capture_output=True, text=True, timeout=20).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", window], env=env, timeout=20)
            subprocess.run(["xdotool", "keydown", "ctrl"], env=env, timeout=20)
        reference = [resident_kb(p.pid) for p in programs[1:]]
        sizes = [resident_kb(game.pid)]
        for _ in range(6):
            time.sleep(seconds / 6)
            sizes.append(resident_kb(game.pid))
        reference += [resident_kb(p.pid) for p in programs[1:]]
        if skip:
            subprocess.run(["xdotool", "keyup", "ctrl"], env=env, timeout=20)
        return sizes, reference
    finally:
        for p in programs:
            p.kill()
            p.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    binary, demo, minimal = (os.path.abspath(a) for a in sys.argv[1:4])
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 60.0
    for skip in (False, True):
        sizes, reference = run(binary, demo, None if skip else minimal, seconds, skip)
        print("resident size, %s: %d KB after start-up, %d KB after %.0f s (%+d KB; goal: nothing grows; KB %s)"
              % ("skip" if skip else "play", sizes[0], sizes[-1], seconds, sizes[-1] - sizes[0],
                 " ".join(str(k) for k in sizes)))
        if reference:
            print("resident size, minimal SDL: %d KB, %d KB after %.0f s (%+d KB); demo / minimal SDL %.2f x"
                  % (reference[0], reference[1], seconds, reference[1] - reference[0], sizes[-1] / reference[1]))


if __name__ == "__main__":
    main()

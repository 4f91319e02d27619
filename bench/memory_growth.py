#!/usr/bin/env python3
"""Resident size of the demo under Xvfb: after start-up, and after SECONDS of
play (the first page waiting for a click) or of skip mode (Ctrl held through
the pages), so that anything that grows shows (goal: nothing grows).

usage: memory_growth.py VORLINDE_BINARY DEMO_GAME_FOLDER [SECONDS]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def run(binary, demo, seconds, skip):
    folder = tempfile.mkdtemp(prefix="vorlinde-memory-")
    shutil.rmtree(folder)
    shutil.copytree(demo, folder)
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24"],
                              pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = ":" + f.readline().strip()
    runtime = tempfile.mkdtemp(prefix="vorlinde-memory-run-")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=runtime)
    game = subprocess.Popen([binary], cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(3.0)
        if skip:
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(game.pid)],
                                    env=env, capture_output=True, text=True, timeout=20).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", window], env=env, timeout=20)
            subprocess.run(["xdotool", "keydown", "ctrl"], env=env, timeout=20)
        start = resident_kb(game.pid)
        time.sleep(seconds)
        end = resident_kb(game.pid)
        if skip:
            subprocess.run(["xdotool", "keyup", "ctrl"], env=env, timeout=20)
        return start, end
    finally:
        game.kill()
        game.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    binary, demo = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
    for skip in (False, True):
        start, end = run(binary, demo, seconds, skip)
        print("resident size, %s: %d KB after start-up, %d KB after %.0f s (%+d KB)"
              % ("skip" if skip else "play", start, end, seconds, end - start))


if __name__ == "__main__":
    main()

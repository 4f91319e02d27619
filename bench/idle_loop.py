#!/usr/bin/env python3
"""Idle cost of the real game loop: Vorlinde with the SDL backend under Xvfb,
in a game folder whose only script waits for ever on a still screen, measured
as CPU time per wall-clock second over 10 s (goal: at most 1 % of one core).
With --page FOLDER the game is that game folder (the demo's first page waits
for a click with its animated mark; goal: at most 2 %); with --dummy SDL's
dummy video driver stands in for Xvfb.

usage: idle_loop.py VORLINDE_BINARY [SECONDS] [--page GAME_FOLDER] [--dummy]
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime + stime
    return ticks / os.sysconf("SC_CLK_TCK")


def still_game_folder():
    """A game folder whose start script is one record: wait for ever (0x50, 61)."""
    folder = tempfile.mkdtemp(prefix="vorlinde-idle-")
    os.mkdir(os.path.join(folder, "script"))
    with open(os.path.join(folder, "script", "start.sct"), "wb") as f:
        f.write(struct.pack("<IHHH", 1, 4, 0x50, 61))
    return folder


def main():
    args = sys.argv[1:]
    dummy = "--dummy" in args
    args = [a for a in args if a != "--dummy"]
    page = None
    if "--page" in args:
        at = args.index("--page")
        page = args[at + 1]
        del args[at:at + 2]
    if not args:
        sys.exit(__doc__)
    binary = os.path.abspath(args[0])
    seconds = float(args[1]) if len(args) > 1 else 10.0
    folder = still_game_folder()
    if page:
        shutil.rmtree(folder)
        shutil.copytree(page, folder)
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24"],
                              pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = ":" + f.readline().strip()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
               XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="vorlinde-idle-run-"))
    if dummy:
        env["SDL_VIDEODRIVER"] = "dummy"
    game = subprocess.Popen([binary], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        time.sleep(2.0)  # start-up and the first frames
        if game.poll() is not None:
            sys.exit("the game ended during start-up")
        cpu_before, wall_before = cpu_seconds(game.pid), time.monotonic()
        time.sleep(seconds)
        cpu = cpu_seconds(game.pid) - cpu_before
        wall = time.monotonic() - wall_before
        print("idle loop%s%s: %.3f s CPU in %.1f s wall = %.2f %% of one core"
              % (" (page)" if page else "", " (dummy video)" if dummy else "", cpu, wall, 100 * cpu / wall))
    finally:
        game.kill()
        game.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(env["XDG_RUNTIME_DIR"], ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Start-up time: from exec to the first presented frame that holds a picture
(a pixel that is not black), for Vorlinde on a game folder and for the
minimal SDL program (bench/minimal_sdl.c) that shows one frame the same way,
each under one Xvfb of this bench, in turns, a second apart. Both write the monotonic times
of their first present and of their first picture to the file
VORLINDE_FIRST_PICTURE_LOG names. Prints the median of RUNS for each and
their ratio (goal: at most 150 ms and at most 2 x), and the game's first
present (black or not). The sound driver is SDL's dummy one, as in the other
benches, unless --audio names another (empty: SDL's own choice).

usage: start_time.py VORLINDE_BINARY GAME_FOLDER MINIMAL_SDL_BINARY [RUNS] [--audio DRIVER]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from xvfb import start_xvfb


def time_to_picture(binary, folder, env):
    """Milliseconds from exec to the first present and to the first picture;
    the program is ended then."""
    scratch = tempfile.mkdtemp(prefix="vorlinde-start-")
    log = os.path.join(scratch, "first-picture")
    run_env = dict(env, VORLINDE_FIRST_PICTURE_LOG=log, XDG_RUNTIME_DIR=scratch,
                   XDG_CONFIG_HOME=os.path.join(scratch, "config"), XDG_DATA_HOME=os.path.join(scratch, "data"))
    started = time.monotonic()
    program = subprocess.Popen([binary], cwd=folder, env=run_env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        deadline = started + 20
        while time.monotonic() < deadline:
            if os.path.exists(log):
                with open(log) as f:
                    times = dict(line.split() for line in f.read().splitlines(keepends=True)
                                 if line.endswith("\n"))
                if "picture" in times:
                    return [(float(times[k]) - started) * 1000 for k in ("present", "picture")]
            if program.poll() is not None:
                sys.exit("%s ended before its first picture" % binary)
            time.sleep(0.002)
        sys.exit("%s showed no picture in 20 s" % binary)
    finally:
        program.kill()
        program.wait()
        shutil.rmtree(scratch, ignore_errors=True)
        # A start right after a killed program is slower while the X server
        # and the system tidy up after it.
        time.sleep(1.0)


def main():
    args = sys.argv[1:]
    audio = "dummy"
    if "--audio" in args:
        at = args.index("--audio")
        audio = args[at + 1]
        del args[at:at + 2]
    if len(args) < 3:
        sys.exit(__doc__)
    game, demo, minimal = (os.path.abspath(a) for a in args[:3])
    runs = int(args[3]) if len(args) > 3 else 5
    folder = tempfile.mkdtemp(prefix="vorlinde-start-game-")
    shutil.rmtree(folder)
    shutil.copytree(demo, folder)
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display)
    if audio:
        env["SDL_AUDIODRIVER"] = audio
    try:
        # One start of each first, so that both meet warm file caches.
        time_to_picture(game, folder, env)
        time_to_picture(minimal, folder, env)
        presents, games, minimals = [], [], []
        for _ in range(runs):
            present, picture = time_to_picture(game, folder, env)
            presents.append(present)
            games.append(picture)
            minimals.append(time_to_picture(minimal, folder, env)[1])
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)
    g, m = statistics.median(games), statistics.median(minimals)
    print("start to first present, demo               %6.1f ms (median of %d; runs %s)"
          % (statistics.median(presents), runs, " ".join("%.0f" % r for r in presents)))
    print("start to first picture, demo               %6.1f ms (median of %d; goal <= 150; runs %s; sound %s)"
          % (g, runs, " ".join("%.0f" % r for r in games), audio or "SDL's choice"))
    print("start to first picture, minimal SDL        %6.1f ms (median of %d; runs %s)"
          % (m, runs, " ".join("%.0f" % r for r in minimals)))
    print("start to first picture, demo / minimal SDL %6.2f x (goal <= 2)" % (g / m))


if __name__ == "__main__":
    main()

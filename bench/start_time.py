#!/usr/bin/env python3
"""Start-up time: from exec to the first presented frame that holds a picture
(a pixel that is not black), for Vorlinde on a game folder and for the
minimal SDL program (bench/minimal_sdl.c) that shows one frame the same way,
each under one Xvfb of this bench, in turns. Both write the monotonic time of
that present to the file VORLINDE_FIRST_PICTURE_LOG names. Prints the median
of RUNS for each and their ratio (goal: at most 150 ms and at most 2 x).

usage: start_time.py VORLINDE_BINARY GAME_FOLDER MINIMAL_SDL_BINARY [RUNS] [--audio DRIVER]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24"],
                              pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        return server, ":" + f.readline().strip()


def time_to_picture(binary, folder, env):
    """Milliseconds from exec to the first picture; the program is ended then."""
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
                    line = f.read()
                if line.endswith("\n"):
                    return (float(line) - started) * 1000
            if program.poll() is not None:
                sys.exit("%s ended before its first picture" % binary)
            time.sleep(0.002)
        sys.exit("%s showed no picture in 20 s" % binary)
    finally:
        program.kill()
        program.wait()
        shutil.rmtree(scratch, ignore_errors=True)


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
        games, minimals = [], []
        for _ in range(runs):
            games.append(time_to_picture(game, folder, env))
            minimals.append(time_to_picture(minimal, folder, env))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)
    g, m = statistics.median(games), statistics.median(minimals)
    print("start to first picture, demo (audio %s)    %6.1f ms (median of %d; goal <= 150; runs %s)"
          % (audio, g, runs, " ".join("%.0f" % r for r in games)))
    print("start to first picture, minimal SDL        %6.1f ms (median of %d; runs %s)"
          % (m, runs, " ".join("%.0f" % r for r in minimals)))
    print("start to first picture, demo / minimal SDL %6.2f x (goal <= 2)" % (g / m))


if __name__ == "__main__":
    main()

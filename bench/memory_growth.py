#!/usr/bin/env python3
"""Resident size of the demo under Xvfb: after start-up, and after SECONDS of
play (the first page waiting for a click) or of skip mode (Ctrl held through
the pages), so that anything that grows shows (goal: nothing grows); the
sizes at every sixth of the time show whether a growth goes on or levels
off. The reference, the minimal SDL program (bench/minimal_sdl.c) showing
one frame in the same Xvfb, is measured over the same seconds of play.

With --loads N, instead: the resident size, open files and threads over N
quick loads of a slot saved on the demo scene's street page, where each load
brings back the music, a looping and a random effect, two characters, the
calendar and the navi (goal: nothing grows after the first load). The game
is played as the end-to-end cases play it (tests/e2e/harness.py). Measure a
release build: an AddressSanitizer build grows by what it frees until its
quarantine (256 MB unless ASAN_OPTIONS=quarantine_size_mb says otherwise) is full.

usage: memory_growth.py VORLINDE_BINARY DEMO_GAME_FOLDER MINIMAL_SDL_BINARY [SECONDS]
       memory_growth.py VORLINDE_BINARY DEMO_GAME_FOLDER --loads N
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


def open_files(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


def threads(pid):
    return len(os.listdir("/proc/%d/task" % pid))


def quick_loads(binary, demo, loads):
    """(load count, resident KB, open files, threads) before the first of
    the loads, after it and after every tenth."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
    import harness
    from harness import PAGE_TEXT, Game, Settings, wait_for
    quick_save, quick_load, yes = (471, 439), (511, 439), (315, 340)
    notice, notice_colour = (201, 300), (0xFF, 0xF0, 0xC0)  # the question's frame too
    window_frame = (21, 500, 1, 1)  # the message window's light frame, dark when it is away
    Settings.game, Settings.demo = binary, demo
    Settings.work = tempfile.mkdtemp(prefix="vorlinde-memory-loads-")
    display = harness.Display()
    try:
        game = Game(display).start()
        game.wait_still(PAGE_TEXT)
        for _ in range(3):
            game.advance()
        game.click(400, 300)
        game.expect("menu_choices", crop="700x600+0+0")
        game.click(400, 33)  # the scene
        game.wait_still(PAGE_TEXT)
        for _ in range(7):
            game.advance()
        game.wait_still("800x540+0+0", "the street page")
        game.click(*quick_save)
        wait_for(lambda: os.path.exists(game.save_file("savedata.999")), "the quick save")
        wait_for(lambda: max(abs(a - b) for a, b in zip(game.pixel(*notice), notice_colour)) > 40,
                 "the quick-save notice to go")
        pid = game.process.pid
        frame = game.grid_reader(window_frame, 1)
        figures = [(0, resident_kb(pid), open_files(pid), threads(pid))]
        for n in range(1, loads + 1):
            game.click(*quick_load)
            game.wait_colour(*notice, notice_colour, "the load question")
            game.click(*yes)
            # The load hides the window at once; the page it restarts brings it back.
            wait_for(lambda: max(frame()[0]) < 0x80, "the window to go away", step=0.02)
            wait_for(lambda: max(frame()[0]) >= 0x80, "the loaded page")
            game.wait_still(PAGE_TEXT, "the loaded page to be finished")
            if n == 1 or n % 10 == 0 or n == loads:
                figures.append((n, resident_kb(pid), open_files(pid), threads(pid)))
        game.quit()
        return figures
    finally:
        display.close()
        shutil.rmtree(Settings.work, ignore_errors=True)


def main():
    if len(sys.argv) == 5 and sys.argv[3] == "--loads":
        binary, demo = (os.path.abspath(a) for a in sys.argv[1:3])
        figures = quick_loads(binary, demo, int(sys.argv[4]))
        (_, before, files, tasks), (_, first, _, _), (loads, last, last_files, last_tasks) = \
            figures[0], figures[1], figures[-1]
        print("resident size, quick loads: %d KB before the first, %d KB after it, %d KB after %d (%+d KB since "
              "the first; goal: nothing grows); open files %d -> %d, threads %d -> %d; KB %s"
              % (before, first, last, loads, last - first, files, last_files, tasks, last_tasks,
                 " ".join("%d:%d" % (n, kb) for n, kb, _, _ in figures)))
        return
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

#!/usr/bin/env python3
"""End-to-end cases of the modal boxes and dialogs: where a box sits, what a
click beside it does, and the name dialog's texts. Built on e2e.py's helpers.

usage: modal_cases.py VORLINDE_BINARY DEMO_GAME_FOLDER SCRIPT_COMPILER CASE [--update]
"""
import os
import re
import shutil
import subprocess
import sys
import time

import e2e

SCREEN = (1280, 1024)  # e2e.Display's screen
TEXT_AREA = "700x600+0+0"  # the demo's page without the animated click-wait mark


def geometry(display, window):
    """(x, y, width, height) of a window on the screen."""
    info = subprocess.run(["xwininfo", "-id", window], env=display.env, capture_output=True, text=True,
                          timeout=20).stdout
    values = {}
    for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
        match = re.search(r"^\s*%s:\s+(-?\d+)" % key, info, re.MULTILINE)
        if not match:
            raise AssertionError("xwininfo shows no %s for %s" % (key, window))
        values[key] = int(match.group(1))
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])


def wait_gone(display, name, timeout=20.0):
    deadline = time.time() + timeout
    while display.windows(name):
        if time.time() >= deadline:
            raise AssertionError("the window %r stayed" % name)
        time.sleep(0.1)


def copy_demo(work):
    folder = os.path.join(work, "demo-game")
    shutil.copytree(e2e.DEMO, folder)
    binary = os.path.join(work, "Vorlinde")  # its save folder is this case's own
    shutil.copyfile(e2e.GAME, binary)
    os.chmod(binary, 0o755)
    return folder, binary


def case_box_on_owner(display, update, work):
    """The Esc question lies centred on the game window inside the screen, and
    a click on the game beside it does not pass the page once it is answered."""
    folder, binary = copy_demo(work)
    game = e2e.start_game(display, folder, binary)
    window = display.wait_window("ヴォルリンデ体験版")
    e2e.compare_screenshot(display, window, "demo_first_page", False, work, allowed=10, patience=30,
                           crop=TEXT_AREA)
    gx, gy, gw, gh = geometry(display, window)
    if gx == 0 and gy == 0:
        raise AssertionError("the game window sits at the screen's corner: the case shows nothing")

    display.press(window, "Escape")
    question = display.wait_window("確認")
    bx, by, bw, bh = geometry(display, question)
    if abs((bx + bw / 2) - (gx + gw / 2)) > 2 or abs((by + bh / 2) - (gy + gh / 2)) > 2:
        raise AssertionError("the box at %d,%d %dx%d is not centred on the game at %d,%d %dx%d"
                             % (bx, by, bw, bh, gx, gy, gw, gh))
    if bx < 0 or by < 0 or bx + bw > SCREEN[0] or by + bh > SCREEN[1]:
        raise AssertionError("the box at %d,%d %dx%d leaves the screen" % (bx, by, bw, bh))

    # A click on the game beside the box, then No.
    display.xdotool("mousemove", "--window", window, "60", "60")
    display.xdotool("click", "1")
    display.press(question, "Escape")
    wait_gone(display, "確認")
    time.sleep(2.0)
    e2e.compare_screenshot(display, window, "demo_first_page", False, work, allowed=10, crop=TEXT_AREA)
    # The game takes the next click as ever.
    display.xdotool("mousemove", "--window", window, "400", "300")
    display.xdotool("click", "1")
    e2e.compare_screenshot(display, window, "demo_second_page", False, work, allowed=10, patience=30,
                           crop=TEXT_AREA)
    display.press(window, "Escape")
    display.press(display.wait_window("確認"), "Return")
    e2e.expect_exit(game)


def case_name_dialog(display, update, work):
    """A script that asks for the hero's name first: the dialog's label is
    whole, inside the dialog."""
    folder, binary = copy_demo(work)
    source = os.path.join(work, "start.vsc")
    with open(source, "w", encoding="utf-8") as f:
        f.write("0x50 20 u16:1\n0x00 20 u8:0\n0x00 0 str:\"name\"\n")
    subprocess.run([COMPILER, "compile", source, os.path.join(folder, "script", "start.sct")], check=True,
                   stdout=subprocess.DEVNULL)
    game = e2e.start_game(display, folder, binary)
    try:
        dialog = display.wait_window("名前の入力")
        e2e.compare_screenshot(display, dialog, "name_dialog", update, work, patience=10)
    finally:
        game.kill()
        game.wait()


CASES = {"box_on_owner": case_box_on_owner, "name_dialog": case_name_dialog}

if __name__ == "__main__":
    if len(sys.argv) < 5 or sys.argv[4] not in CASES:
        sys.exit(__doc__)
    e2e.GAME = os.path.abspath(sys.argv[1])
    e2e.DEMO = os.path.abspath(sys.argv[2])
    COMPILER = os.path.abspath(sys.argv[3])
    e2e.run_case(CASES[sys.argv[4]], "--update" in sys.argv)

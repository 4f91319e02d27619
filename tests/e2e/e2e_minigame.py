#!/usr/bin/env python3
"""End-to-end cases of the demo's card game: the real Vorlinde under Xvfb,
played with xdotool clicks on the cards to a win, and to a loss with a retry.

usage: e2e_minigame.py VORLINDE_BINARY DEMO_GAME_FOLDER CASE [--update]

The opponent's dress tells the kind of the card she shows (green OK, purple
NG), as her line does for a player; the cases read it off the screen and
choose their cards by it, so every run takes the same road whatever the deal.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import e2e
from e2e import Display, compare_screenshot, expect_exit, start_game

# Screen points of the table (800 x 600) and points beside their labels
# where a look tells whether a control is shown.
PASS = (719, 577)
PASS_LOOK = (665, 577)
RESTART_LOOK = (20, 578)
RETRY = (238, 400)
RETRY_LOOK = (165, 380)
END = (562, 400)
END_LOOK = (490, 380)
DRESS = (330, 400)
BANNER_LOOK = (250, 570)  # covered only once the banner has come down
AWAY = (400, 120)


def player_card(k):
    return (166 + 109 * k, 595)


# Crops of the screenshots: the parts that do not depend on the deal.
TABLE_EDGE = "800x48+0+552"     # the player's cards, the pass and restart buttons
DUEL = "500x240+150+180"        # the two large cards
BANNER = "500x200+150+400"      # the result banner
PAGE = "700x160+20+420"         # the message window's text


def pixel(display, window, point, work):
    shot = os.path.join(work, "probe.png")
    display.screenshot(window, shot)
    text = subprocess.run(["convert", shot, "-format", "%%[fx:int(255*p{%d,%d}.r)] %%[fx:int(255*p{%d,%d}.g)] "
                           "%%[fx:int(255*p{%d,%d}.b)]" % (point * 3), "info:"],
                          capture_output=True, text=True, check=True).stdout
    return tuple(int(v) for v in text.split())


def near(colour, target, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


def wait_colour(display, window, point, target, work, timeout=40.0, poke=None):
    """Waits until the point shows the colour; poke(), when given, runs between looks."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if near(pixel(display, window, point, work), target):
            return
        if poke:
            poke()
        time.sleep(0.5)
    raise AssertionError("%s never showed %s (last %s)" % (point, target, pixel(display, window, point, work)))


def click(display, window, point):
    display.xdotool("mousemove", "--window", window, str(point[0]), str(point[1]))
    display.xdotool("click", "1")
    display.xdotool("mousemove", "--window", window, str(AWAY[0]), str(AWAY[1]))


PASS_COLOUR = (48, 80, 160)
RETRY_COLOUR = (48, 80, 144)
BANNER_COLOUR = (220, 216, 220)
OK_DRESS = (32, 160, 80)
NG_DRESS = (112, 48, 176)


def wait_turn(display, window, work):
    """Waits for the opponent's card of the turn; True when it is an OK card."""
    wait_colour(display, window, PASS_LOOK, PASS_COLOUR, work)
    time.sleep(1.0)  # her picture cross-fades
    deadline = time.time() + 10
    while time.time() < deadline:
        dress = pixel(display, window, DRESS, work)
        if near(dress, OK_DRESS) or near(dress, NG_DRESS):
            return near(dress, OK_DRESS)
        time.sleep(0.3)
    raise AssertionError("the opponent's dress shows %s" % (dress,))


def play(display, window, point, work):
    """Clicks a card or the pass button; a click that the table did not take
    (the pass button stays) is given again."""
    for _ in range(3):
        click(display, window, point)
        time.sleep(1.0)
        if not near(pixel(display, window, PASS_LOOK, work), PASS_COLOUR):
            return
    raise AssertionError("the table took no click at %s" % (point,))


def wait_shown(display, window, look, colour, work):
    """Waits for a control to be shown, and then for its fade to end (it
    reacts only at full opacity)."""
    wait_colour(display, window, look, colour, work)
    time.sleep(1.0)


def wait_banner(display, window, work):
    """Waits for the result banner to have come down to rest; the look point
    is covered only there (the white flashes before it are whiter)."""
    deadline = time.time() + 40
    while time.time() < deadline:
        if near(pixel(display, window, BANNER_LOOK, work), BANNER_COLOUR, tolerance=16):
            return
        time.sleep(0.2)
    raise AssertionError("no result banner came to rest")


def pass_until(display, window, work, want_ok):
    for _ in range(6):
        if wait_turn(display, window, work) == want_ok:
            return
        play(display, window, PASS, work)
    raise AssertionError("the opponent never showed the card wanted")


def open_minigame(display, folder, work):
    # A copy of the program, so that its save folder is this case's own.
    binary = os.path.join(work, "Vorlinde")
    shutil.copyfile(e2e.GAME, binary)
    os.chmod(binary, 0o755)
    game = start_game(display, folder, binary)
    display.wait_window("ヴォルリンデ体験版")
    # The first window seen may be one that the start replaces.
    time.sleep(1.0)
    window = display.wait_window("ヴォルリンデ体験版")
    # Through the pages to the minigame: a click at the middle of the table does nothing there.
    wait_colour(display, window, RESTART_LOOK, PASS_COLOUR, work, timeout=60,
                poke=lambda: click(display, window, (400, 300)))
    return game, window


def finish(display, window, game, update, work, page):
    compare_screenshot(display, window, page, update, work, allowed=10, patience=40, crop=PAGE)
    display.press(window, "Escape")
    question = display.wait_window("確認")
    display.press(question, "Return")
    expect_exit(game)


def case_minigame_win(display, update, work):
    """The deal; an NG card taken with a value-1 card (the duel); then the
    showdown against an OK card: the banner of a win, and the script's page
    for result 1 (EXTRA_SETTING is on, so it takes a taken OK card for 2)."""
    folder = os.path.join(work, "demo-game")
    shutil.copytree(e2e.DEMO, folder)
    game, window = open_minigame(display, folder, work)
    wait_colour(display, window, PASS_LOOK, PASS_COLOUR, work)
    compare_screenshot(display, window, "minigame_deal", update, work, allowed=200, patience=10,
                       crop=TABLE_EDGE)
    pass_until(display, window, work, want_ok=False)
    play(display, window, player_card(0), work)
    # The large cards turn over in a second and then stay three.
    time.sleep(1.0)
    compare_screenshot(display, window, "minigame_duel", update, work, allowed=300, settle=0, patience=1.5,
                       crop=DUEL)
    pass_until(display, window, work, want_ok=True)
    play(display, window, player_card(3), work)
    wait_banner(display, window, work)
    compare_screenshot(display, window, "minigame_won_banner", update, work, allowed=300, settle=0,
                       patience=0.5, crop=BANNER)
    finish(display, window, game, update, work, "minigame_result_1")


def case_minigame_loss(display, update, work):
    """A showdown against an NG card: the banner of a loss and the retry
    panel; a retry deals a new game, lost again, and the end button ends it:
    the script's page for result 0."""
    folder = os.path.join(work, "demo-game")
    shutil.copytree(e2e.DEMO, folder)
    game, window = open_minigame(display, folder, work)
    pass_until(display, window, work, want_ok=False)
    play(display, window, player_card(3), work)
    wait_banner(display, window, work)
    compare_screenshot(display, window, "minigame_lost_banner", update, work, allowed=300, settle=0,
                       patience=0.5, crop=BANNER)
    wait_shown(display, window, RETRY_LOOK, RETRY_COLOUR, work)
    click(display, window, RETRY)
    # A new deal: the pass button fades out with the old game and in with the new one.
    time.sleep(2.0)
    pass_until(display, window, work, want_ok=False)
    play(display, window, player_card(3), work)
    wait_shown(display, window, END_LOOK, RETRY_COLOUR, work)
    click(display, window, END)
    finish(display, window, game, update, work, "minigame_result_0")


CASES = {"minigame_win": case_minigame_win, "minigame_loss": case_minigame_loss}

if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[3] not in CASES:
        sys.exit(__doc__)
    e2e.GAME = os.path.abspath(sys.argv[1])
    e2e.DEMO = os.path.abspath(sys.argv[2])
    update = "--update" in sys.argv
    display = Display()
    work = tempfile.mkdtemp(prefix="vorlinde-e2e-")
    try:
        CASES[sys.argv[3]](display, update, work)
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)
    print("ok")

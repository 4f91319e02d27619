#!/usr/bin/env python3
"""End-to-end cases of the demo's card game: the real Vorlinde under Xvfb,
played with xdotool clicks on the cards to a win, to a loss with a retry, to
the extra win and with the value-3 card.

usage: e2e_minigame.py VORLINDE_BINARY DEMO_GAME_FOLDER SCRIPT_TOOL CASE [--update]

The demo's card game is started from a start script of the case's own,
compiled with the data kit, so that the demo's own road stays as it is.

The card game's music is heard at its own pitch (its melody's notes lie from
523 to 1047 Hz) through SDL's disk audio driver.

The opponent's dress tells the kind of the card she shows (green OK, purple
NG), as her line does for a player; the cases read it off the screen and
choose their cards by it, so every run takes the same road whatever the deal.
"""
import array
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from harness import PAGE_TEXT, RATE, Display, Game, Settings, Sound, wait_for

# Screen points of the table (800 x 600) and points beside their labels
# where a look tells whether a control is shown.
PASS = (719, 577)
PASS_LOOK = (665, 577)
RESTART_LOOK = (20, 578)
RETRY = (238, 400)
RETRY_LOOK = (165, 428)  # below the large cards, whose backs look alike
END = (562, 400)
END_LOOK = (490, 428)
DRESS = (330, 400)
BANNER_LOOK = (600, 570)  # covered only once the banner has come down, never by the panel
ABOVE_BANNER = (600, 380)
BACKGROUND_LOOK = (60, 60)  # the background, clear of her picture and the cards


def player_card(k):
    return (166 + 109 * k, 595)


# Crops of the screenshots: the parts that do not depend on the deal.
TABLE_EDGE = "800x48+0+552"     # the player's cards, the pass and restart buttons
DUEL = "500x240+150+180"        # the two large cards
BANNER = "500x200+150+400"      # the result banner

BUTTON_COLOUR = (48, 80, 160)
RETRY_COLOUR = (48, 80, 144)
BANNER_COLOUR = (220, 216, 220)
OK_DRESS = (32, 160, 80)
NG_DRESS = (112, 48, 176)


def bluish(colour):
    """The first background is blue, the one of a taken OK card brown; both
    drift, so only the hue is looked at."""
    return colour[2] > colour[0] + 30


def near(colour, target, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


# The case's start script: one page, then the demo's card game, again and again.
START = """0x50 20 u16:1
label start
0x00 0 str:"カードゲームの体験版です。"
0x10 2 u8:2 u8:2 str:"minigame,start"
0x10 1 u8:1 u8:1 str:"start"
"""
SCRIPT_TOOL = None


def open_minigame(display, sound=None):
    """The demo with the case's start script: its page, the card game's
    first page, then the card table."""
    game = Game(display)
    source = os.path.join(Settings.work, "start.vsc")
    with open(source, "w", encoding="utf-8") as out:
        out.write(START)
    subprocess.run([SCRIPT_TOOL, "compile", source, os.path.join(game.folder, "script", "start.sct")], check=True)
    game.start(sound=sound)
    game.advance()
    game.wait_still(PAGE_TEXT, "the card game's first page")
    game.click(400, 300)
    game.wait_colour(*RESTART_LOOK, BUTTON_COLOUR, "the card table")
    return game


def play(game, point):
    """Clicks a card or the pass button; a click that the table did not take
    (the pass button stays) is given again."""
    for _ in range(3):
        game.click(*point)
        time.sleep(0.7)
        if not near(game.pixel(*PASS_LOOK), BUTTON_COLOUR):
            return
    raise AssertionError("the table took no click at %s" % (point,))


def click_panel(game, point, look, colour):
    """Clicks a button of the retry panel until the panel goes: on a loaded
    machine a frame can come after the pointer went to rest, and the click
    then falls beside the button."""
    for _ in range(3):
        game.click(*point)
        try:
            wait_for(lambda: not near(game.pixel(*look), colour), "the retry panel to go", timeout=5)
            return
        except AssertionError:
            pass
    raise AssertionError("the retry panel took no click at %s" % (point,))


def wait_shown(game, look, colour, what):
    """Waits for a control to be shown and for its fade to end (it reacts
    only at full opacity)."""
    game.wait_colour(*look, colour, what)
    time.sleep(1.0)


def wait_banner(game):
    """Waits for the result banner to have come down to rest. The white
    flashes before it can look like it for a moment, but they cover the whole
    screen: above the banner the screen must not look the same."""
    def colour(shot, point):
        text = subprocess.run(["convert", shot, "-crop", "1x1+%d+%d" % point, "-depth", "8", "txt:-"],
                              capture_output=True, text=True, check=True).stdout
        return tuple(int(v) for v in re.search(r"\((\d+),(\d+),(\d+)", text).groups())

    def at_rest():
        shot = game.shot("banner-probe")
        return (near(colour(shot, BANNER_LOOK), BANNER_COLOUR, tolerance=16)
                and not near(colour(shot, ABOVE_BANNER), BANNER_COLOUR))
    wait_for(at_rest, "the result banner")


def wait_turn(game):
    """Waits for the opponent's card of the turn; True when it is an OK card."""
    wait_shown(game, PASS_LOOK, BUTTON_COLOUR, "the pass button")

    def kind():
        dress = game.pixel(*DRESS)
        return "ok" if near(dress, OK_DRESS) else "ng" if near(dress, NG_DRESS) else None
    return wait_for(kind, "the opponent's card") == "ok"


def wait_page(game):
    """Waits for the card table to close and the script's page to stand."""
    wait_for(lambda: not near(game.pixel(*RESTART_LOOK), BUTTON_COLOUR), "the end of the card game")
    game.wait_still(PAGE_TEXT, "the result's page")


def pass_until(game, want_ok):
    for _ in range(6):
        if wait_turn(game) == want_ok:
            return
        play(game, PASS)
    raise AssertionError("the opponent never showed the card wanted")


def pitches(sound, seconds, step=0.25):
    """The pitch of each step of the next seconds played, from the zero
    crossings of the left channel, in Hz."""
    start, end = sound.wait_played(seconds)
    samples = array.array("h")
    with open(sound.path, "rb") as f:
        f.seek(start - start % 4)
        samples.frombytes(f.read(end - start)[: (end - start) // 4 * 4])
    left, size = samples[0::2], int(step * RATE)
    return [sum(1 for a, b in zip(part, part[1:]) if (a < 0) != (b < 0)) / 2 / step
            for part in (left[i: i + size] for i in range(0, len(left) - size + 1, size))]


def case_minigame_win(display):
    """The deal to its music; an NG card taken with a value-1 card (the duel);
    then the showdown against an OK card: the banner of a win, and the
    script's page for result 1 (the extra win needs an OK card taken)."""
    sound = Sound(os.path.join(Settings.work, "sound.raw"))
    game = open_minigame(display, sound.path)
    wait_shown(game, PASS_LOOK, BUTTON_COLOUR, "the pass button")
    # Under the opponent's first line at first, then alone: played too fast,
    # the melody would stand two octaves higher.
    heard = sorted(pitches(sound, 3.0))
    print("the card game's music: %d Hz in the middle of %s" % (heard[len(heard) // 2], [int(f) for f in heard]))
    if heard[len(heard) // 2] > 1300:
        raise AssertionError("the card game's music plays too high: %d Hz" % heard[len(heard) // 2])
    game.expect("minigame_deal", allowed=200, crop=TABLE_EDGE)
    pass_until(game, want_ok=False)
    play(game, player_card(0))
    # The large cards turn over in a second and then stay three.
    time.sleep(1.0)
    game.expect("minigame_duel", allowed=300, settle=0.5, patience=3, crop=DUEL)
    pass_until(game, want_ok=True)
    play(game, player_card(3))
    wait_banner(game)
    game.expect("minigame_won_banner", allowed=300, settle=0.5, patience=2, crop=BANNER)
    wait_page(game)
    game.expect("minigame_result_1", allowed=10, crop=PAGE_TEXT)
    game.quit()


def case_minigame_loss(display):
    """A showdown against an NG card: the banner of a loss and the retry
    panel; a retry deals a new game, lost again, and the end button ends it:
    the script's page for result 0."""
    game = open_minigame(display)
    pass_until(game, want_ok=False)
    play(game, player_card(3))
    wait_banner(game)
    game.expect("minigame_lost_banner", allowed=300, settle=0.5, patience=2, crop=BANNER)
    wait_shown(game, RETRY_LOOK, RETRY_COLOUR, "the retry panel")
    click_panel(game, RETRY, RETRY_LOOK, RETRY_COLOUR)
    # The pass button fades out with the old game and in with the new one.
    time.sleep(2.0)
    pass_until(game, want_ok=False)
    play(game, player_card(3))
    wait_shown(game, END_LOOK, RETRY_COLOUR, "the retry panel")
    click_panel(game, END, END_LOOK, RETRY_COLOUR)
    wait_page(game)
    game.expect("minigame_result_0", allowed=10, crop=PAGE_TEXT)
    game.quit()


def case_minigame_extra(display):
    """An OK card taken with a value-1 card: the demo's extra setting is on,
    so the background changes; the showdown against an OK card then ends
    with the extra win's banner and the script's page for result 2."""
    game = open_minigame(display)
    pass_until(game, want_ok=True)
    assert bluish(game.pixel(*BACKGROUND_LOOK)), "the first background"
    play(game, player_card(0))
    wait_for(lambda: not bluish(game.pixel(*BACKGROUND_LOOK)), "the background of a taken OK card")
    pass_until(game, want_ok=True)
    play(game, player_card(3))
    wait_banner(game)
    game.expect("minigame_extra_banner", allowed=300, settle=0.5, patience=2, crop=BANNER)
    wait_page(game)
    game.expect("minigame_result_2", allowed=10, crop=PAGE_TEXT)
    game.quit()


def case_minigame_special(display):
    """The value-3 card at the first turn: both large cards turn over and
    stay, then the special ending's banner and the script's page for
    result 3, whatever her card was."""
    game = open_minigame(display)
    wait_turn(game)
    play(game, player_card(4))
    wait_banner(game)
    game.expect("minigame_special_banner", allowed=300, settle=0.5, patience=2, crop=BANNER)
    wait_page(game)
    game.expect("minigame_result_3", allowed=10, crop=PAGE_TEXT)
    game.quit()


CASES = {"minigame_win": case_minigame_win, "minigame_loss": case_minigame_loss,
         "minigame_extra": case_minigame_extra, "minigame_special": case_minigame_special}

if __name__ == "__main__":
    if len(sys.argv) < 5 or sys.argv[4] not in CASES:
        sys.exit(__doc__)
    Settings.game = os.path.abspath(sys.argv[1])
    Settings.demo = os.path.abspath(sys.argv[2])
    SCRIPT_TOOL = os.path.abspath(sys.argv[3])
    Settings.update = "--update" in sys.argv
    Settings.work = tempfile.mkdtemp(prefix="vorlinde-e2e-")
    display = Display()
    try:
        CASES[sys.argv[4]](display)
    finally:
        display.close()
        shutil.rmtree(Settings.work, ignore_errors=True)
    print("ok")

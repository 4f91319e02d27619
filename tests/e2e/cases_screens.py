"""The system screens, each opened, used and closed as a player does, and
a setting seen taking effect: the finishing effects switched off take the
scene's white flash away."""
import array
import os
import re
import subprocess

from cases_saves import BAR_RETURN, QUESTION_COLOUR, QUESTION_EDGE, RETURN_FACE, YES
from cases_scene import SCENE_CHOICE
from cases_sounds import BAR
from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, Settings, wait_for

# Settings screen: buttons of demo/script/_system.txt, section SYSTEM.
SKIP_ALL = (380, 280)
TEXT_FAST = (710, 188)
SOUND_TAB = (586, 34)
MUSIC_KNOB = (646, 96)       # at 80 percent
MUSIC_SLIDER_START = (422, 96)
PRESSED = (0xE0, 0xB0, 0x40)  # the pressed look of every settings button
KNOB = (0x88, 0x90, 0xC8)     # a slider knob at rest
MINA_VOICE = (260, 306)      # her voice switch, on
FAST_FACE = (665, 178)       # a spot of the fast text speed's face, clear of its text
FINISH_EFFECT_OFF = (270, 510)
# Sou's green shirt, at the right of the room while the flash comes: grey
# about 110, nearly white while the flash is up.
SHIRT = (560, 300, 80, 100)
FLASH_GREY = 200


def case_settings(display):
    """A right click opens the settings screen with its pictures; switches,
    radio groups, page tabs, a slider and a character's voice switch change
    it; a right click leaves it; the choices are there again after a restart."""
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.right_click()
    game.expect("settings_opened")
    game.click(*SKIP_ALL)
    game.click(*TEXT_FAST)
    game.expect("settings_changed")
    game.click(*SOUND_TAB)
    game.wait_colour(*MUSIC_KNOB, KNOB, "the sound page")
    game.drag(MUSIC_KNOB, MUSIC_SLIDER_START, PRESSED)
    game.click(*MINA_VOICE)
    game.expect("settings_sound_changed")
    game.right_click()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.quit()

    game.start()
    game.expect("demo_first_page_read", allowed=10, crop=TEXT_AREA)
    game.right_click()
    game.expect("settings_changed")
    game.click(*SOUND_TAB)
    game.expect("settings_sound_changed")
    game.right_click()
    game.quit()


def start_film(game, seconds):
    """Films the shirt at 30 frames a second for that long, from now; the
    filming program, its raw grey file and the size of one frame."""
    info = subprocess.run(["xwininfo", "-id", game.window], env=game.display.env, capture_output=True,
                          text=True, check=True).stdout
    left, top = (int(re.search(name + r":\s+(-?\d+)", info).group(1))
                 for name in ("Absolute upper-left X", "Absolute upper-left Y"))
    x, y, w, h = SHIRT
    path = os.path.join(Settings.work, "shirt.raw")
    if os.path.exists(path):
        os.remove(path)
    film = subprocess.Popen(
        ["ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-framerate", "30",
         "-video_size", "%dx%d" % (w, h), "-i", "%s+%d,%d" % (game.display.env["DISPLAY"], left + x, top + y),
         "-t", str(seconds), "-pix_fmt", "gray", "-f", "rawvideo", path],
        env=game.display.env, stdin=subprocess.DEVNULL)
    wait_for(lambda: os.path.exists(path) and os.path.getsize(path) >= w * h, "the film to start")
    return film, path, w * h


def flash_seen(game):
    """From the scene's first page to Sou's shaking page, clicked away: the
    door, the white flash, Mina's surprise. Whether a frame went nearly white."""
    game.wait_still(PAGE_TEXT)
    for _ in range(4):
        game.advance()
    game.wait_still(PAGE_TEXT, "the shaking page")
    film, path, size = start_film(game, 3.0)
    game.click(400, 300)
    film.wait(timeout=60)
    samples = array.array("B")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    frames = [samples[i: i + size] for i in range(0, len(samples) - size + 1, size)]
    brightest = max(sum(frame) / size for frame in frames)
    print("the shirt's brightest frame: grey %d of %d frames" % (brightest, len(frames)))
    return brightest > FLASH_GREY


def case_finish_effect(display):
    """With the finishing effects on, as at first, the door is followed by a
    white flash; switched off in the settings and the scene taken again from
    its choice (the menu bar's return), the same page comes without."""
    game = Game(display).start()
    game.wait_still(PAGE_TEXT)
    game.right_click()
    game.expect("settings_opened")
    game.click(*TEXT_FAST)  # pages come whole: quicker to click through
    game.right_click()
    for _ in range(3):
        game.advance()
    game.click(400, 300)
    game.expect("menu_choices", crop=TEXT_AREA)
    game.click(*SCENE_CHOICE)
    if not flash_seen(game):
        raise AssertionError("no white flash with the finishing effects on")
    game.right_click()
    game.wait_colour(*FAST_FACE, PRESSED, "the settings screen")
    game.click(*FINISH_EFFECT_OFF)
    game.right_click()
    game.move(*BAR)
    game.wait_colour(*RETURN_FACE, "the menu bar", tolerance=12)
    game.click(*BAR_RETURN)
    game.wait_colour(*QUESTION_EDGE, QUESTION_COLOUR, "the load question")
    game.click(*YES)
    game.expect("resumed_menu", allowed=10, crop=TEXT_AREA, settle=2.0)
    game.click(*SCENE_CHOICE)
    if flash_seen(game):
        raise AssertionError("a white flash with the finishing effects off")
    game.quit()


CASES = {"settings": case_settings, "finish_effect": case_finish_effect}

"""The scene as a player meets it: music that loops, the choice menu, a
background with characters whose faces are composed by file macros, a
voiced line heard, and its white flash, which the settings can turn off."""
import array
import os
import re
import subprocess

from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, Settings, Sound, wait_for

SCENE_CHOICE = (400, 33)
# The VOICE window button shows on a voiced page once the page's voice plays:
# left out, so that the pictures hold either way.
VOICE_BUTTON = [(652, 428, 38, 22)]
# Mean levels: the music alone is about 1200; silence is 0.
SILENT = 200
# The settings' finishing effects (演出効果): off.
FINISH_EFFECT_OFF = (270, 510)
# Sou's green shirt, at the right of the room while the flash comes: grey
# about 110, nearly white while the flash is up.
SHIRT = (560, 300, 80, 100)
FLASH_GREY = 200


def case_scene(display):
    path = os.path.join(Settings.work, "sound.raw")
    game = Game(display).start(sound=path)
    sound = Sound(path)
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    # The title music is 2.5 s long: six seconds without a silent half second
    # show it looped.
    levels = sound.levels(*sound.wait_played(6.0), 0.5)
    if min(levels) < SILENT:
        raise AssertionError("the music does not loop: levels %s" % [int(v) for v in levels])
    for _ in range(3):
        game.advance()
    game.click(400, 300)
    game.expect("menu_choices", crop=TEXT_AREA)
    game.click(*SCENE_CHOICE)
    game.wait_still(PAGE_TEXT)
    game.advance()
    game.expect("scene_mina", allowed=40, crop=TEXT_AREA, masks=VOICE_BUTTON)

    # F1 says Mina's line again: louder than the music alone just before.
    sound.wait_played(4.0)  # the page's own voice has ended
    before = sound.levels(*sound.wait_played(1.0), 1.0)[0]
    game.key("F1")
    after = max(sound.levels(*sound.wait_played(2.0), 0.5))
    if after < before * 1.3 + SILENT:
        raise AssertionError("the voice is not heard: %d before F1, %d after" % (before, after))

    game.advance()
    game.expect("scene_mina_smile", allowed=40, crop=TEXT_AREA, masks=VOICE_BUTTON)
    game.advance()
    game.expect("scene_sou", allowed=40, crop=TEXT_AREA, masks=VOICE_BUTTON)
    game.quit()


def brightest_frame(game, seconds):
    """Films the shirt at 30 frames a second for that long (from now) while
    the caller clicks; the mean grey of its brightest frame, 0 to 255."""
    info = subprocess.run(["xwininfo", "-id", game.window], env=game.display.env, capture_output=True,
                          text=True, check=True).stdout
    left, top = (int(re.search(name + r":\s+(-?\d+)", info).group(1))
                 for name in ("Absolute upper-left X", "Absolute upper-left Y"))
    x, y, w, h = SHIRT
    path = os.path.join(Settings.work, "shirt.raw")
    film = subprocess.Popen(
        ["ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-framerate", "30",
         "-video_size", "%dx%d" % (w, h), "-i", "%s+%d,%d" % (game.display.env["DISPLAY"], left + x, top + y),
         "-t", str(seconds), "-pix_fmt", "gray", "-f", "rawvideo", path],
        env=game.display.env, stdin=subprocess.DEVNULL)
    wait_for(lambda: os.path.exists(path) and os.path.getsize(path) >= w * h, "the film to start")
    return film, path, w * h


def flash_seen(game, setting_off):
    """Plays the scene to Sou's shaking page and clicks it away: the door,
    the white flash, Mina's surprise. Whether a frame went nearly white."""
    game.wait_still(PAGE_TEXT)
    if setting_off:
        game.right_click()
        game.expect("settings_opened")
        game.click(*FINISH_EFFECT_OFF)
        game.right_click()
    for _ in range(3):
        game.advance()
    game.click(400, 300)
    game.expect("menu_choices" + ("_read" if setting_off else ""), crop=TEXT_AREA)
    game.click(*SCENE_CHOICE)
    game.wait_still(PAGE_TEXT)
    for _ in range(4):
        game.advance()
    game.wait_still(PAGE_TEXT, "the shaking page")
    film, path, size = brightest_frame(game, 3.0)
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
    white flash; switched off in the settings, the same page comes without."""
    game = Game(display).start()
    if not flash_seen(game, setting_off=False):
        raise AssertionError("no white flash with the finishing effects on")
    game.quit()
    game.start()
    if flash_seen(game, setting_off=True):
        raise AssertionError("a white flash with the finishing effects off")
    game.quit()


CASES = {"scene": case_scene, "finish_effect": case_finish_effect}

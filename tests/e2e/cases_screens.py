"""The system screens, each opened, used and closed as a player does, and
settings taking effect: the finishing effects switched off take the scene's
white flash away, an effect category switched off silences its effects."""
import array
import os
import re
import shutil
import struct
import subprocess
import time

from cases_extras import to_menu
from cases_saves import back_to_choice
from cases_scene import SCENE_CHOICE
from cases_sounds import FIRST_TAB, HEARD, KNOB, MUSIC_KNOB, PRESSED, SOUND_PAGE, peak, script_game
from cases_start import TEXT_AREA
from harness import MAX_DIFFERENT_PIXELS, PAGE_TEXT, Game, Settings, Sound, different_pixels, wait_for

# Settings screen: buttons of demo/script/_system.txt, section SYSTEM.
SKIP_ALL = (380, 280)
TEXT_FAST = (710, 188)
MUSIC_SLIDER_START = (422, 96)
MINA_VOICE = (260, 306)      # her voice switch, on
FAST_FACE = (665, 178)       # a spot of the fast text speed's face, clear of its text
FINISH_EFFECT_OFF = (270, 510)
THIRD_TAB = (662, 26)        # a spot of the third page tab's face, clear of its text
# The third page's grid of the 物音, 足音/その他 and 声の効果 switches: a row
# each, オフ on the left, オン on the right; spots clear of the text.
CATEGORY_OFF_X, CATEGORY_ON_X, CATEGORY_ROWS_Y = 225, 335, (132, 178, 224)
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
    game.click(*SOUND_PAGE)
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
    game.click(*SOUND_PAGE)
    game.expect("settings_sound_changed")
    game.right_click()
    game.quit()


# Where the system save keeps the settings bytes and the six channel records.
SETTINGS_AT, CHANNELS_AT, CHANNEL_SIZE = 256, 1028512, 262
CHANNEL_VOLUME_AT, CHANNEL_PAN_AT = 204, 208


def case_damaged_settings(display):
    """A system save whose screen form, speeds, right-click and wheel actions
    and volumes lie outside their values: each of them is back at its default
    (the right click opens the settings screen again, every row shows its
    choice, every slider its knob), and the file written at the end is mended."""
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.right_click()
    game.expect("settings_opened")
    game.click(*SOUND_PAGE)
    game.wait_colour(*MUSIC_KNOB, KNOB, "the sound page")
    sound_page = shutil.copyfile(game.shot("sound-page"), os.path.join(Settings.work, "sound-page-kept.png"))
    game.right_click()
    game.quit()

    path = game.save_file("savedata.000")
    with open(path, "rb") as f:
        save = bytearray(f.read())
    for byte, value in ((0, 7), (20, 200), (30, 77), (60, 9), (61, 5), (155, 250), (158, 101)):
        save[SETTINGS_AT + byte] = value
    for channel in range(6):
        at = CHANNELS_AT + channel * CHANNEL_SIZE
        struct.pack_into("<ii", save, at + CHANNEL_VOLUME_AT, 1000000 if channel % 2 else -2000000000, 99999)
    with open(path, "wb") as f:
        f.write(save)

    game.start()
    game.expect("demo_first_page_read", allowed=10, crop=TEXT_AREA)
    game.right_click()
    game.expect("settings_opened")
    game.click(*SOUND_PAGE)
    game.wait_colour(*MUSIC_KNOB, KNOB, "the sound page")
    count = different_pixels(game.shot("sound-page-mended"), sound_page)
    if count > MAX_DIFFERENT_PIXELS:
        raise AssertionError("the sound page differs from the undamaged one in %d pixels" % count)
    game.right_click()
    game.quit()
    with open(path, "rb") as f:
        written = f.read()
    for byte in (0, 20, 30, 60, 61, 155, 158):
        if written[SETTINGS_AT + byte] == save[SETTINGS_AT + byte]:
            raise AssertionError("settings byte %d was written back damaged" % byte)
    for channel in range(6):
        volume, pan = struct.unpack_from("<ii", written, CHANNELS_AT + channel * CHANNEL_SIZE + CHANNEL_VOLUME_AT)
        if not (-10000 <= volume <= 0 and -10000 <= pan <= 10000):
            raise AssertionError("channel %d was written back with volume %d, pan %d" % (channel, volume, pan))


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
    return flash_after_click(game)


def flash_after_click(game, seconds=3.0):
    """Whether the shirt's spot went nearly white in the seconds after a
    click."""
    film, path, size = start_film(game, seconds)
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
    to_menu(game)
    game.click(*SCENE_CHOICE)
    if not flash_seen(game):
        raise AssertionError("no white flash with the finishing effects on")
    game.right_click()
    game.wait_colour(*FAST_FACE, PRESSED, "the settings screen")
    game.click(*FINISH_EFFECT_OFF)
    game.right_click()
    back_to_choice(game)
    game.expect("resumed_menu", allowed=10, crop=TEXT_AREA, settle=2.0)
    game.click(*SCENE_CHOICE)
    if flash_seen(game):
        raise AssertionError("a white flash with the finishing effects off")
    game.quit()


# A quiet page, then a page for each of the three effects, over again.
CATEGORY_SCRIPT = """0x50 20 u16:1
label start
0x00 0 str:"静かなページです。"
0x30 300 u16:0 u16:100 str:"SEH_I_door"
0x00 0 str:"ドアがきしみます。"
0x30 400 u16:0 u16:100 str:"SEH_P_rustle"
0x00 0 str:"服がこすれます。"
0x30 300 u16:0 u16:100 str:"SEH_V_sigh"
0x00 0 str:"ため息が聞こえます。"
0x10 1 u8:1 u8:1 str:"start"
"""
CATEGORY_EFFECTS = ("the door (物音)", "the rustle (足音/その他)", "the sigh (声の効果)")


def press(game, spot, what):
    """Clicks the settings button until it looks pressed: clicks while the
    screen still fades in are not taken."""
    def pressed():
        game.click(*spot)
        return max(abs(a - b) for a, b in zip(game.pixel(*spot), PRESSED)) <= 40
    wait_for(pressed, what)


def set_category(game, row, on):
    """Presses the switch of that row of the third settings page, open."""
    press(game, (CATEGORY_ON_X if on else CATEGORY_OFF_X, CATEGORY_ROWS_Y[row]), "the switch pressed")


def case_effect_switches(display):
    """Each of the three effect switches of the settings' third page turned
    off in turn, the one before it on again: the effects of the demo's
    archive are heard on their pages but for the one switched off."""
    game = script_game(display, "switch-game", CATEGORY_SCRIPT)
    path = os.path.join(Settings.work, "sound.raw")
    game.start(sound=path)
    sound = Sound(path)
    game.wait_still(PAGE_TEXT)
    for off in range(len(CATEGORY_EFFECTS)):
        game.right_click()
        press(game, THIRD_TAB, "the third settings page")
        set_category(game, off, False)
        if off:
            set_category(game, off - 1, True)
        game.right_click()
        game.wait_still(PAGE_TEXT)
        sound.wait_played(0.5)
        for row, what in enumerate(CATEGORY_EFFECTS):
            start = sound.now()
            game.advance()
            heard = peak(sound, start, sound.wait_played(1.0)[1])
            print("%s off: %s peak %d" % (CATEGORY_EFFECTS[off], what, heard))
            if (heard >= HEARD) != (row != off):
                raise AssertionError("%s %s with %s off: peak %d" % (what, "heard" if row == off else "not heard",
                                                                       CATEGORY_EFFECTS[off], heard))
        game.advance()
    game.quit()


# The third page's mood navi rows: 隠す | 見せる, then 1まで | 2まで | 3まで.
NAVI_SHOW, NAVI_UP_TO_1, NAVI_UP_TO_2 = (335, 388), (225, 434), (335, 434)
# The navi above the window: its first and second hearts, lit in pink.
HEART_1, HEART_2, HEART_LIT = (46, 392), (84, 392), (255, 80, 128)
SCENE_BUTTON = (400, 33)  # the menu map's scene place


def heart_lit(game, spot):
    return max(abs(a - b) for a, b in zip(game.pixel(*spot), HEART_LIT)) <= 40


def navi_settings(game, *spots):
    game.right_click()
    press(game, THIRD_TAB, "the third settings page")
    for spot in spots:
        press(game, spot, "the navi switch pressed")
    game.right_click()
    game.wait_still(PAGE_TEXT)


def case_navi(display):
    """The mood navi is away until the settings show it; shown, it goes up to
    the level they allow: level 1 with "1まで", the scene's level 2 only once
    "2まで" is chosen."""
    game = Game(display).start()
    to_menu(game)
    game.click(*SCENE_BUTTON)
    game.wait_still(PAGE_TEXT)
    game.advance()
    game.advance()  # the navi's level 1 comes with this page
    time.sleep(1.0)  # longer than its fade-in
    if heart_lit(game, HEART_1):
        raise AssertionError("the navi is drawn while the settings hide it")
    navi_settings(game, NAVI_SHOW, NAVI_UP_TO_1)
    game.wait_colour(*HEART_1, HEART_LIT, "the navi at level 1")
    if heart_lit(game, HEART_2):
        raise AssertionError("the navi at level 1 shows its second heart")
    for _ in range(3):
        game.advance()  # to Mina's page after the flash: the navi's level 2
    time.sleep(1.0)
    if heart_lit(game, HEART_1):
        raise AssertionError("the navi at level 2 is drawn with only level 1 allowed")
    navi_settings(game, NAVI_UP_TO_2)
    game.wait_colour(*HEART_1, HEART_LIT, "the navi at level 2")
    game.wait_colour(*HEART_2, HEART_LIT, "its second heart")
    game.shot("navi-level-2")
    game.quit()


CASES = {"settings": case_settings, "damaged_settings": case_damaged_settings, "navi": case_navi,
         "finish_effect": case_finish_effect, "effect_switches": case_effect_switches}

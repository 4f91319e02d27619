"""The demo's sounds packed in its archives, heard as a player hears them: a
system sound of the settings screen and its voice test (sse.pac), an effect
looping on its channel (se.pac) and a character's voice (vic.pac), on a
script of the case's own that plays no music, so that what is heard is only
that sound; and a voiced page after the name dialog, which Enter closed."""
import array
import os
import subprocess
import time

from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, Settings, Sound, different_pixels, wait_for

SCRIPT = """0x50 20 u16:1
label start
0x00 0 str:"静かなページです。"
0x30 301 u16:0 u16:100 str:"SEH_E_wind"
0x00 0 str:"風の音が聞こえます。"
0x30 302
0x00 0 str:"静かなページです。"
0x00 2 str:"ソウ,おれはソウ。よろしくな。,sou_001"
0x00 0 str:"おわり。"
0x00 20 u8:0
0x00 2 str:"ソウ,画面を揺らすこともできるぞ！,sou_002"
0x10 1 u8:1 u8:1 str:"start"
"""
SOUND_PAGE, VOICE_TEST = (586, 34), (752, 306)  # the settings' sound page, its first test button
FIRST_TAB = (410, 26)         # a spot of the first page tab's face, clear of its text
PRESSED = (0xE0, 0xB0, 0x40)  # the pressed look of every settings button
KNOB = (0x88, 0x90, 0xC8)     # a slider knob at rest
# The knobs' centres on the sound page at the demo's first volumes (music 80,
# voice 100, effects 90 percent); each slider's travel is 280 from x 410.
MUSIC_KNOB, VOICE_KNOB, AMBIENT_KNOB = (646, 96), (702, 142), (674, 234)
SCENE_CHOICE, YES = (400, 33), (315, 340)
BAR, BAR_TITLE = (100, 15), (600, 20)  # the top strip, and the bar's title button in it
BAR_FACE = (548, 20, (28, 36, 80))     # a spot of that button's face, and its colour
# Louder than this is heard; a silent mix stays at 0.
HEARD = 1000


def peak(sound, start, end):
    samples = array.array("h")
    with open(sound.path, "rb") as f:
        f.seek(start)
        samples.frombytes(f.read(end - start)[: (end - start) // 4 * 4])
    return max((abs(s) for s in samples), default=0)


def knob_at(knob, percent):
    """Where that slider's knob stands at a percent."""
    return (410 + 280 * percent // 100 + 12, knob[1])


def open_sound_page(game, knob):
    """The settings screen opened with a right click, on its sound page, that
    knob in place."""
    game.right_click()
    game.wait_colour(*FIRST_TAB, PRESSED, "the settings screen")
    game.click(*SOUND_PAGE)
    game.wait_colour(*knob, KNOB, "the sound page")


def script_game(display, name, script):
    """The demo game whose start script is that source, compiled."""
    game = Game(display, name)
    source = os.path.join(game.folder, "own.vsc")
    with open(source, "w", encoding="utf-8") as f:
        f.write(script)
    subprocess.run([os.environ["VORLINDE_SCRIPT_TOOL"], "compile", source,
                    os.path.join(game.folder, "script", "start.sct")], check=True, stdout=subprocess.DEVNULL)
    return game


def case_archived_sounds(display):
    game = script_game(display, "sound-game", SCRIPT)
    path = os.path.join(Settings.work, "sound.raw")
    game.start(sound=path)
    sound = Sound(path)
    game.wait_still(PAGE_TEXT)
    quiet = peak(sound, *sound.wait_played(0.5))
    if quiet >= HEARD:
        raise AssertionError("the quiet page is not quiet: peak %d" % quiet)

    # Each step as the player takes it, and the sound it must make.
    # Each step as the player takes it, the sound it must make, and what
    # brings the game back to quiet after it.
    steps = [("the settings screen's opening sound (sse.pac)", game.right_click, lambda: game.click(*SOUND_PAGE)),
             ("the settings' test of Mina's voice (sse.pac)", lambda: game.click(*VOICE_TEST), game.right_click),
             ("the wind on its effect channel (se.pac)", game.advance, game.advance),
             ("Sou's voice (vic.pac)", game.advance, None)]
    for what, act, after in steps:
        start = sound.now()
        act()
        heard = peak(sound, start, sound.wait_played(1.0)[1])
        print("%s: peak %d" % (what, heard))
        if heard < HEARD:
            raise AssertionError("%s is not heard: peak %d" % (what, heard))
        if after:
            after()
            game.wait_still(PAGE_TEXT)
            sound.wait_played(0.5)

    # The hero's name confirmed with Enter: that Enter is the dialog's, so the
    # voiced page after it is not clicked on (its voice cut) by it.
    game.advance()
    game.click(400, 300)
    game.display.press(game.display.wait_window("名前の入力"), "Return")
    wait_for(lambda: not game.display.windows("名前の入力"), "the name dialog to close")
    time.sleep(0.3)
    heard = peak(sound, *sound.wait_played(1.0))
    print("Sou's voice after the name dialog: peak %d" % heard)
    if heard < HEARD:
        raise AssertionError("the voice after the name dialog is cut: peak %d" % heard)
    game.quit()


def case_title_return(display):
    """Back at the title from the street of the demo's scene, through the menu
    bar: the title as at the start, without the scene's calendar, and its
    music without the scene's wind and footsteps."""
    path = os.path.join(Settings.work, "sound.raw")
    game = Game(display).start(sound=path)
    sound = Sound(path)
    game.wait_still(PAGE_TEXT)
    title_music = sum(sound.levels(*sound.wait_played(2.0), 2.0))
    for _ in range(3):
        game.advance()
    game.click(400, 300)
    game.expect("menu_choices", crop=TEXT_AREA)
    game.click(*SCENE_CHOICE)
    # The scene's pages up to the street, where the wind and footsteps start.
    for _ in range(7):
        game.advance()
    # The street's transition over and its page typed (above the click-wait mark).
    game.wait_still("800x540+0+0", "the street page")
    street = sum(sound.levels(*sound.wait_played(2.0), 2.0))
    if street < title_music * 1.1:
        raise AssertionError("no wind or footsteps heard in the street: level %d, the title music %d"
                             % (street, title_music))
    game.move(*BAR)
    game.wait_colour(*BAR_FACE, "the menu bar", tolerance=12)
    game.click(*BAR_TITLE)
    game.click(*YES)
    game.expect("demo_first_page_read", allowed=10, crop=TEXT_AREA, settle=2.0)
    back = sum(sound.levels(*sound.wait_played(2.0), 2.0))
    print("mean levels: title %d, street %d, back at the title %d" % (title_music, street, back))
    if back > title_music * 1.1:
        raise AssertionError("the scene's sounds play on at the title: level %d, the title music alone %d"
                             % (back, title_music))
    game.quit()


WIND_SCRIPT = """0x50 20 u16:1
label start
0x30 301 u16:0 u16:100 str:"SEH_E_wind"
0x00 0 str:"風の音が聞こえます。"
0x10 1 u8:1 u8:1 str:"start"
"""
# The mean level of a silent mix is 0; anything heard lies well above this.
QUIET = 2


def mean_level(sound, seconds=1.5):
    return sum(sound.levels(*sound.wait_played(seconds), seconds))


def case_ducking(display):
    """The wind looping on effect channel 3, its group's slider and the
    voice's slider pulled down to nothing: the wind is silent, and a voice
    that plays (the settings' test, silent too) does not bring it back by
    lowering it."""
    game = script_game(display, "duck-game", WIND_SCRIPT)
    path = os.path.join(Settings.work, "sound.raw")
    game.start(sound=path)
    sound = Sound(path)
    game.wait_still(PAGE_TEXT)
    wind = mean_level(sound)
    open_sound_page(game, VOICE_KNOB)
    for knob in (VOICE_KNOB, AMBIENT_KNOB):
        game.drag(knob, knob_at(knob, 0), PRESSED)
    silenced = mean_level(sound)
    game.click(*VOICE_TEST)
    testing = mean_level(sound, 3.0)
    print("the wind: %d, at 0 %%: %d, during the voice test: %d" % (wind, silenced, testing))
    if wind <= QUIET or silenced > QUIET:
        raise AssertionError("the wind's slider did not silence it: %d, then %d" % (wind, silenced))
    if testing > QUIET:
        raise AssertionError("a voice brings the silenced wind back: %d" % testing)
    game.right_click()
    game.quit()


# A long voice (over nine seconds) on a short page, then a page without one.
VOICE_CUT_SCRIPT = """0x50 20 u16:1
label start
0x00 2 str:"ミナ,ミナです。,mina_001"
0x00 0 str:"声のないページです。"
0x10 1 u8:1 u8:1 str:"start"
"""
KEEP_VOICE = (270, 464)  # the settings' first page: a click does not stop the voice (止めない)


def keep_voice(game):
    """The settings' choice that a click does not stop the voice."""
    game.right_click()
    game.wait_colour(*FIRST_TAB, PRESSED, "the settings screen")
    game.click(*KEEP_VOICE)
    game.wait_colour(*KEEP_VOICE, PRESSED, "the voice kept")
    game.right_click()
    game.wait_still(PAGE_TEXT)


def voice_after_click(game, sound):
    """The voiced page's voice heard; the level of the second after a click
    has turned the page, well before the voice would end."""
    game.wait_still(PAGE_TEXT)
    if mean_level(sound, 0.5) <= QUIET:
        raise AssertionError("the voice is not heard on its page")
    game.click(400, 300)
    heard = mean_level(sound, 1.0)
    game.wait_still(PAGE_TEXT, "the page without voice")
    return heard


def case_voice_cut(display):
    """A click that turns a voiced page stops its voice, as the demo's
    settings say at first; with the settings' choice to keep it, the voice
    goes on over the next page."""
    game = script_game(display, "cut-game", VOICE_CUT_SCRIPT)
    path = os.path.join(Settings.work, "sound.raw")
    game.start(sound=path)
    sound = Sound(path)
    cut = voice_after_click(game, sound)
    keep_voice(game)
    game.advance()
    kept = voice_after_click(game, sound)
    print("after the click: %d with the voice cut, %d with it kept" % (cut, kept))
    if cut > QUIET:
        raise AssertionError("the voice goes on after the click: %d" % cut)
    if kept <= QUIET:
        raise AssertionError("the voice kept by the settings stops at the click")
    game.quit()


# Three voiced pages, again and again: once read, skip mode runs them round.
# The first one's voice is short, so that skip can start after it.
SKIP_SCRIPT = """0x50 20 u16:1
label start
0x00 2 str:"ミナ,一つ目のページ。,mg_v_win"
0x00 2 str:"ミナ,二つ目のページ。,mina_001"
0x00 2 str:"ソウ,三つ目のページ。,sou_001"
0x10 1 u8:1 u8:1 str:"start"
"""
SKIP = (631, 439)  # the message window's SKIP button


def case_skip_voices(display):
    """Skip mode over read pages shows each page and plays none of their
    voices: while it runs, the pages change and nothing is heard, also with
    the settings' choice to keep a voice through the clicks."""
    game = script_game(display, "skip-game", SKIP_SCRIPT)
    path = os.path.join(Settings.work, "sound.raw")
    game.start(sound=path)
    sound = Sound(path)
    keep_voice(game)
    for _ in range(3):
        game.advance()
    wait_for(lambda: mean_level(sound, 0.5) <= QUIET, "the first page's voice to end")
    game.click(*SKIP)
    sound.wait_played(0.5)  # the button's own sound
    first = game.shot("skipping-a", PAGE_TEXT)
    wait_for(lambda: different_pixels(game.shot("skipping-b", PAGE_TEXT), first) > 0, "the pages to change")
    heard = mean_level(sound, 2.0)
    print("skip mode over voiced pages: %d" % heard)
    if heard > QUIET:
        raise AssertionError("voices are heard in skip mode: %d" % heard)
    game.click(400, 300)  # ends skip mode
    game.wait_still(PAGE_TEXT)
    game.quit()


# The demo's page that speaks the hero's name (start.vsc), after the dialog.
NAME_SCRIPT = """0x50 20 u16:1
label start
0x00 0 str:"はじめ。"
0x00 20 u8:0
0x00 2 str:"ミナ,＄αさん、ですね。よろしくお願いします！,mina_005"
0x10 1 u8:1 u8:1 str:"start"
"""


def voice_after_name(game, sound, name=None):
    """The page before the dialog clicked away, the dialog closed with the
    default name or with that one typed: the level of Mina's line after it."""
    game.wait_still(PAGE_TEXT)
    game.click(400, 300)
    dialog = game.display.wait_window("名前の入力")
    if name:
        game.display.xdotool("key", "--window", dialog, "ctrl+a")
        game.display.xdotool("type", "--window", dialog, name)
    game.display.press(dialog, "Return")
    wait_for(lambda: not game.display.windows("名前の入力"), "the name dialog to close")
    return mean_level(sound, 1.5)


def case_named_voice(display):
    """Mina says the hero's name: her line is heard with the default name,
    and with a name the player chose (its recording without the name)."""
    game = script_game(display, "name-voice-game", NAME_SCRIPT)
    path = os.path.join(Settings.work, "sound.raw")
    game.start(sound=path)
    sound = Sound(path)
    default = voice_after_name(game, sound)
    wait_for(lambda: mean_level(sound, 0.5) <= QUIET, "her line to end", timeout=20)
    game.click(400, 300)
    chosen = voice_after_name(game, sound, "タロウ")
    print("Mina's line: %d with the default name, %d with a name chosen" % (default, chosen))
    if default <= QUIET or chosen <= QUIET:
        raise AssertionError("her line is not heard: %d with the default name, %d with a name chosen"
                             % (default, chosen))
    game.quit()


CASES = {"archived_sounds": case_archived_sounds, "title_return": case_title_return, "ducking": case_ducking,
         "voice_cut": case_voice_cut, "skip_voices": case_skip_voices, "named_voice": case_named_voice}

"""Saving and loading as a player does: a slot saved on a page, the game quit
and started again, the slot loaded back to the same page and scene; the
music's volume kept for the next start, and its fade-out kept by a slot."""
import os
import shutil

from cases_scene import SCENE_CHOICE
from cases_sounds import BAR, MUSIC_KNOB, PRESSED, QUIET, knob_at, mean_level, open_sound_page, script_game
from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, Settings, Sound, different_pixels, wait_for

# Window buttons (demo/script/_system.txt, TWB_*: relative to the window at 20, 420).
SAVE_BUTTON, LOAD_BUTTON = (391, 439), (431, 439)
SLOT_1, SLOT_2 = (210, 144), (590, 144)
YES = (315, 340)
# The date and time of a used slot change from run to run.
SLOT_DATES = [(145, 118, 250, 30), (525, 118, 250, 30)]
SCENE = "800x415+0+0"  # everything above the message window
SLOT_SIZE, THUMBNAIL_SIZE = 33178, 20790
# A slot file from the end of its SYSTEMTIME to the end of the scene's
# picture table: the variables, script position, call stack and pictures.
SAME_PART = (16, 22150)
# The menu bar at the top of the screen and its button back to the last choice.
BAR_RETURN = (472, 20)
RETURN_FACE = (420, 20, (28, 36, 80))  # a spot of that button's face, and its colour
QUESTION_EDGE, QUESTION_COLOUR = (201, 300), (0xFF, 0xF0, 0xC0)


def back_to_choice(game):
    """The menu bar's button back to the last choice, and yes to its question."""
    game.move(*BAR)
    game.wait_colour(*RETURN_FACE, "the menu bar", tolerance=12)
    game.click(*BAR_RETURN)
    game.wait_colour(*QUESTION_EDGE, QUESTION_COLOUR, "the load question")
    game.click(*YES)


def same_game(first, second):
    with open(first, "rb") as a, open(second, "rb") as b:
        x, y = a.read(), b.read()
    start, end = SAME_PART
    if len(x) != SLOT_SIZE or len(y) != SLOT_SIZE:
        raise AssertionError("slot files of %d and %d bytes" % (len(x), len(y)))
    differing = [i for i in range(start, end) if x[i] != y[i]]
    if differing:
        raise AssertionError("the saves differ at bytes %s" % differing[:10])


def case_save_load(display):
    """The save screen saves slot 1 with its thumbnail and caption; after a
    restart the load screen shows it, asks, and loads it back to the page it
    was saved on; saved again, the game is the same to the byte."""
    game = Game(display).start()
    game.wait_still(PAGE_TEXT)
    game.advance()
    before = game.shot("before-save")
    game.click(*SAVE_BUTTON)
    game.expect("save_screen_empty")
    game.click(*SLOT_1)
    game.expect("save_screen_saved", masks=SLOT_DATES)
    slot = game.save_file("savedata.001")
    for path, size in ((slot, SLOT_SIZE), (game.save_file("savedata001.bmp"), THUMBNAIL_SIZE)):
        if not os.path.exists(path) or os.path.getsize(path) != size:
            raise AssertionError("%s is missing or not %d bytes" % (path, size))
    kept = shutil.copyfile(slot, os.path.join(Settings.work, "slot1-first-run"))
    game.right_click()
    game.expect("demo_second_page", allowed=10, crop=TEXT_AREA)
    game.quit()

    game.start()
    game.expect("demo_first_page_read", allowed=10, crop=TEXT_AREA)
    game.click(*LOAD_BUTTON)
    game.expect("load_screen", masks=SLOT_DATES)
    game.click(*SLOT_1)
    game.expect("load_question", masks=SLOT_DATES)
    game.click(*YES)
    # The load runs a transition from the title to the title (nothing moves
    # for seconds) before the page comes: a match must hold that long.
    game.expect("loaded_second_page", allowed=10, crop=TEXT_AREA, settle=5.0)
    count = different_pixels(game.shot("after-load"), before, SCENE)
    if count > 200:
        raise AssertionError("the loaded scene differs from the saved one in %d pixels" % count)
    game.click(*SAVE_BUTTON)
    game.expect("save_screen_both", masks=SLOT_DATES)
    game.click(*SLOT_2)
    game.right_click()
    game.expect("loaded_second_page", allowed=10, crop=TEXT_AREA)
    same_game(kept, game.save_file("savedata.002"))
    game.quit()


def case_resume(display):
    """A choice taken writes the resume slot; a few pages on, the bar's
    button asks and loads it: the menu with its choices again, without the
    scene's room, characters and calendar, over an empty page; the resume
    slot gone."""
    game = Game(display).start()
    game.wait_still(PAGE_TEXT)
    for _ in range(3):
        game.advance()
    game.click(400, 300)
    game.expect("menu_choices", crop=TEXT_AREA)
    menu = shutil.copyfile(game.shot("menu"), os.path.join(Settings.work, "menu-kept.png"))
    def resume_size():
        path = game.save_file("savedata.998")
        return os.path.getsize(path) if path and os.path.exists(path) else 0
    if resume_size():
        raise AssertionError("a resume slot before any choice was taken")
    game.click(*SCENE_CHOICE)
    wait_for(lambda: resume_size() == SLOT_SIZE, "the resume slot")
    # Into the scene: the room, Mina walked in and the calendar on.
    for _ in range(2):
        game.advance()
    if different_pixels(game.shot("scene"), menu, SCENE) < 10000:
        raise AssertionError("the scene looks like the menu")
    back_to_choice(game)
    # The run starts again at the choice, after the empty page of the load.
    game.expect("resumed_menu", allowed=10, crop=TEXT_AREA, settle=5.0)
    count = different_pixels(game.shot("resumed"), menu, SCENE)
    if count > 200:
        raise AssertionError("the resumed screen differs from the menu in %d pixels" % count)
    wait_for(lambda: not resume_size(), "the resume slot to be deleted")
    game.quit()


# The music, its fade-out and a page after it; then the music again.
FADE_SCRIPT = """0x50 20 u16:1
label start
0x30 0 u16:0 u16:100 str:"bgm_02"
0x00 0 str:"音楽が聞こえます。"
0x30 2 u16:500
0x00 0 str:"音楽は消えました。"
0x10 1 u8:1 u8:1 str:"start"
"""


def set_music_volume(game, sound, start, end):
    """The settings' sound page, the music knob dragged from start to end, and
    back to the game: the level heard after the drag, with the screen open."""
    open_sound_page(game, start)
    game.drag(start, end, PRESSED)
    heard = mean_level(sound)
    game.right_click()
    game.wait_still(PAGE_TEXT)
    return heard


def case_music_volume(display):
    """The music slider takes effect at once and is kept for the next start;
    music that the script faded out stays silent when the slider moves, and
    a slot saved after the fade loads without it."""
    game = script_game(display, "fade-game", FADE_SCRIPT)
    path = os.path.join(Settings.work, "sound.raw")
    game.start(sound=path)
    sound = Sound(path)
    game.wait_still(PAGE_TEXT)
    full = mean_level(sound)
    half = set_music_volume(game, sound, MUSIC_KNOB, knob_at(MUSIC_KNOB, 50))
    print("the music at 80 %%: %d, at 50 %%: %d" % (full, half))
    if not QUIET < half < full * 0.5:
        raise AssertionError("the slider did not lower the music at once: %d, before %d" % (half, full))

    game.advance()
    faded = mean_level(sound)
    moved = set_music_volume(game, sound, knob_at(MUSIC_KNOB, 50), knob_at(MUSIC_KNOB, 65))
    game.click(*SAVE_BUTTON)
    game.expect("save_screen_empty")
    game.click(*SLOT_1)
    wait_for(lambda: game.save_file("savedata.001") and os.path.exists(game.save_file("savedata.001")),
             "the slot to be saved")
    game.right_click()
    game.wait_still(PAGE_TEXT)
    after = mean_level(sound)
    print("faded out: %d; the slider moved: %d; back at the page: %d" % (faded, moved, after))
    if max(faded, moved, after) > QUIET:
        raise AssertionError("the faded-out music is heard again: %d, %d after the slider, %d after"
                             % (faded, moved, after))
    game.quit()

    path = os.path.join(Settings.work, "sound-again.raw")
    game.start(sound=path)
    sound = Sound(path)
    game.wait_still(PAGE_TEXT)
    kept = mean_level(sound)
    print("the music at the next start: %d" % kept)
    if not half * 1.5 < kept < full * 0.7:
        raise AssertionError("the next start does not play the music at 65 %%: %d (80 %% %d, 50 %% %d)"
                             % (kept, full, half))
    game.click(*LOAD_BUTTON)
    game.wait_still("800x600+0+0", "the load screen")
    game.click(*SLOT_1)
    game.wait_colour(*QUESTION_EDGE, QUESTION_COLOUR, "the load question")
    game.click(*YES)
    wait_for(lambda: mean_level(sound, 0.5) <= QUIET, "the loaded slot's silence")
    loaded = mean_level(sound, 3.0)
    print("after the load: %d" % loaded)
    if loaded > QUIET:
        raise AssertionError("the slot saved after the fade-out loads with the music: %d" % loaded)
    game.quit()


# The save screen's page tabs 1, 2, 3 and the automatic page, a spot of each
# face; the "new" mark of slot 1; the delete toggle.
TABS = [(410, 45), (494, 45), (578, 45), (662, 45)]
TAB_PRESSED, TAB_FACE = (224, 176, 64), (28, 36, 80)
NEW_MARK, NEW_COLOUR, SLOT_FACE = (336, 86), (224, 64, 80), (20, 28, 70)
DELETE_TOGGLE = (90, 555)


def case_slot_pages(display):
    """The save screen's wheel turns its pages both ways over the automatic
    page, the tab of the page shown pressed and the "new" mark of the slot
    saved last only on its page; with the delete toggle on, a click on that
    slot asks, and yes deletes its files and its mark."""
    game = Game(display).start()
    game.wait_still(PAGE_TEXT)
    game.click(*SAVE_BUTTON)
    game.wait_colour(*TABS[0], TAB_PRESSED, "the save screen on its first page")
    game.wait_still(None, "the save screen's fade-in to end")
    game.click(*SLOT_1)
    game.wait_colour(*NEW_MARK, NEW_COLOUR, "the new mark of slot 1")

    def page_shown(page, mark):
        game.wait_colour(*TABS[page], TAB_PRESSED, "tab %d pressed" % page)
        for other in range(len(TABS)):
            if other != page:
                game.wait_colour(*TABS[other], TAB_FACE, "tab %d released" % other)
        game.wait_colour(*NEW_MARK, NEW_COLOUR if mark else SLOT_FACE,
                         "the new mark %s on page %d" % ("shown" if mark else "away", page))

    # Toward the player the pages go on, away from the player back; both wrap.
    for up, page in ((False, 1), (True, 0), (True, 3), (False, 0)):
        game.wheel(up=up)
        page_shown(page, page == 0)

    game.click(*DELETE_TOGGLE)
    game.wait_colour(*DELETE_TOGGLE, TAB_PRESSED, "the delete toggle on", tolerance=60)
    game.click(*SLOT_1)
    game.wait_colour(*QUESTION_EDGE, QUESTION_COLOUR, "the delete question")
    game.shot("delete-question")
    game.click(*YES)
    wait_for(lambda: not os.path.exists(game.save_file("savedata.001")), "slot 1 to be deleted")
    if os.path.exists(game.save_file("savedata001.bmp")):
        raise AssertionError("the thumbnail of the deleted slot is still there")
    game.wait_colour(*NEW_MARK, SLOT_FACE, "the new mark gone with its slot")
    game.shot("deleted")
    game.right_click()
    game.wait_still(PAGE_TEXT, "the page back")
    game.quit()


CASES = {"save_load": case_save_load, "slot_pages": case_slot_pages, "resume": case_resume,
         "music_volume": case_music_volume}

"""Saving and loading as a player does: a slot saved on a page, the game quit
and started again, the slot loaded back to the same page and scene."""
import os
import shutil

from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, Settings, different_pixels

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


CASES = {"save_load": case_save_load}

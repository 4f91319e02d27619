"""The script's own auto-play and its ban on saving, as the clock tower of the
demo's map shows them: no save buttons and no automatic or resume save while
the scene runs, pages that turn by themselves, a click that does nothing and
then a click that leaves the scene, and saving that works again on the map."""
import os

from cases_extras import BAR, MENU, to_menu
from cases_saves import SAVE_BUTTON, SLOT_1, SLOT_SIZE
from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, different_pixels, wait_for

AUTO_SLOW = (270, 234)      # the settings' slowest auto speed (3 s a page)
CLOCK_TOWER = (660, 390)    # the map's fourth place
QSAVE_BUTTON = (471, 439)   # the window's quick-save button (TWB_QSAVE)
BAR_SAVE = (457, 20)        # the mode menu bar's save button (MMB_SAVE)
AUTO_CHOICE = (400, 176)    # the first of the scene's two choices
BUTTONS = "400x24+370+427"  # the window buttons from SAVE to CLOSE
MAP = "800x420+0+0"         # the map above the message window


def save_files(game):
    """(name, size, modification time) of every file in the save folder."""
    folder = game.save_folder()
    if not folder:
        return set()
    stats = {name: os.stat(os.path.join(folder, name)) for name in os.listdir(folder)}
    return {(name, stat.st_size, stat.st_mtime_ns) for name, stat in stats.items()}


def automatic_saves(files):
    """The files of the automatic slots, 19 to 24 (after three pages of six)."""
    return [name for name, _, _ in files if name in {"savedata.%03d" % n for n in range(19, 25)}]


def case_script_auto(display):
    game = Game(display).start()
    # The script's auto-play follows the player's auto speed: slow, so
    # that each page stands long enough to be looked at.
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.right_click()
    game.expect("settings_opened")
    game.click(*AUTO_SLOW)
    game.right_click()
    to_menu(game)
    game.click(*MENU["map"])
    game.expect("map_places")
    map_shot = game.shot("map-kept")
    game.click(*CLOCK_TOWER)

    # Saving forbidden: the page shows no save or quick-save button, and a
    # click where the save button was only turns the page to the choices.
    game.expect("script_auto_forbidden", allowed=10, crop=TEXT_AREA)
    game.expect("script_auto_no_save_buttons", crop=BUTTONS)
    before = save_files(game)
    game.click(*SAVE_BUTTON)
    game.expect("script_auto_choices", allowed=10, crop=TEXT_AREA)
    game.click(*QSAVE_BUTTON)
    # The choice would write the resume slot, were saving allowed.
    game.click(*AUTO_CHOICE)

    # Auto-play that a click cannot end, with the AUTO button on: the first
    # page turns by itself to the second; a click on the first neither
    # leaves the scene nor stops the pages, which go on to the cancelable
    # stretch, whose pages turn by themselves too.
    game.expect("script_auto_page_1", allowed=10, crop=TEXT_AREA, settle=0.3)
    page = game.shot("page-1", PAGE_TEXT)
    game.click(400, 300)
    for name in ("script_auto_page_2", "script_auto_cancelable", "script_auto_cancelable_2"):
        wait_for(lambda: different_pixels(game.shot("page-now", PAGE_TEXT), page) > 500,
                 "the page to turn by itself to " + name)
        game.expect(name, allowed=10, crop=TEXT_AREA, settle=0.3)
        page = game.shot("page-before-" + name, PAGE_TEXT)
    if save_files(game) != before:
        raise AssertionError("a save was written while saving was forbidden: %s"
                             % sorted(save_files(game) ^ before))

    # A click ends it and the call: the map again, with an automatic save.
    # Were the click lost, the pages would stop at the scene's last page,
    # which waits for a click of its own.
    game.click(400, 300)
    wait_for(lambda: different_pixels(game.shot("map-back"), map_shot, MAP) < 200, "the map again")
    wait_for(lambda: automatic_saves(save_files(game) - before), "an automatic save at the map")

    # The mode menu bar has its save button again, and it saves.
    game.move(*BAR)
    game.expect("map_menu_bar")
    game.click(*BAR_SAVE)
    game.expect("save_screen_empty")
    game.click(*SLOT_1)
    slot = game.save_file("savedata.001")
    wait_for(lambda: os.path.exists(slot) and os.path.getsize(slot) == SLOT_SIZE, "slot 1 saved from the map")
    game.quit()


CASES = {"script_auto": case_script_auto}

"""The player's keys and buttons on the message page: the wheel opens the
text log, a right click leaves it, Space hides and shows the window, Enter is
a click, quick save shows its timed notice, and skip mode (read text only)
stops at the first page not read before, or at the scene's break points
when the settings say; a click on a window hidden while its page types
brings it back."""
import os
from cases_extras import to_menu

from cases_scene import SCENE_CHOICE
from cases_screens import PRESSED, SKIP_ALL, THIRD_TAB
from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, wait_for

QUICK_SAVE, SKIP = (471, 439), (631, 439)
SKIP_BUTTON = (612, 428, 38, 22)
NOTICE_EDGE, NOTICE_COLOUR = (201, 300), (0xFF, 0xF0, 0xC0)  # the notice's frame
SLOT_SIZE = 33178
# Settings: "at a choice: go on", "at a scene break: stop", "at a chapter break: stop".
CHOICE_GO_ON, SCENE_BREAK_STOP, CHAPTER_BREAK_STOP = (270, 326), (380, 296), (380, 342)
WINDOW_FRAME = (21, 500)  # the message window's light frame, dark when it is away


def case_controls(display):
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.advance()
    game.wheel(up=True)
    game.expect("backlog_list")
    game.right_click()
    game.expect("demo_second_page", allowed=10, crop=TEXT_AREA)
    game.key("space")
    game.expect("second_page_hidden")
    game.key("space")
    game.expect("demo_second_page", allowed=10, crop=TEXT_AREA)
    game.click(*QUICK_SAVE)
    game.wait_colour(*NOTICE_EDGE, NOTICE_COLOUR, "the quick-save notice")
    quick = game.save_file("savedata.999")
    if not quick or os.path.getsize(quick) != SLOT_SIZE:
        raise AssertionError("no quick save of %d bytes" % SLOT_SIZE)
    game.key("Return")  # Enter is a click: the third page
    game.expect("third_page", allowed=10, crop=TEXT_AREA)
    game.quit()

    # Pages 1 to 3 are read now, the menu page is not: skip runs to it.
    game.start()
    game.wait_still(PAGE_TEXT)
    game.click(*SKIP)
    game.expect("skip_stopped_at_menu", allowed=10, crop=TEXT_AREA)
    game.quit()


def case_hidden_typing(display):
    """Space hides the window while the long second page still types; the
    next click only brings the window back, and the page types on to its end
    instead of being skipped to the third."""
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.click(400, 300)
    game.key("space")
    wait_for(lambda: max(game.pixel(*WINDOW_FRAME)) < 0x80, "the window to go away")
    game.click(400, 300)
    game.expect("demo_second_page", allowed=10, crop=TEXT_AREA)
    game.quit()


def skip_to_street(game, first_page, third_page):
    """From the first page: skip set to run through all text and to stop at
    scene breaks (and the other switches given, on the settings' first and
    third pages), then the scene chosen from the menu and skipped: it stops
    at the street, where the scene breaks."""
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.right_click()
    game.expect("settings_opened")
    game.click(*SKIP_ALL)
    for spot in first_page:
        game.click(*spot)
    game.click(*THIRD_TAB)
    game.wait_colour(*THIRD_TAB, PRESSED, "the third page")
    game.click(*SCENE_BREAK_STOP)
    for spot in third_page:
        game.click(*spot)
    game.right_click()
    to_menu(game)
    game.click(*SCENE_CHOICE)
    game.wait_still(PAGE_TEXT)
    game.click(*SKIP)
    game.expect("skip_stopped_at_street", allowed=40, crop=TEXT_AREA)


def case_skip_breaks(display):
    """Skip set to run through unread text and to stop at scene and chapter
    breaks but not at choices: from the scene's first page it stops at the
    street, where the scene breaks; from there it runs through the menu, and
    the scene chosen again stops it where the chapter begins, at the room."""
    game = Game(display).start()
    skip_to_street(game, [CHOICE_GO_ON], [CHAPTER_BREAK_STOP])
    game.click(*SKIP)
    # Skip goes on at the choice: its button stays lit.
    game.expect("menu_choices_read", allowed=10, crop=TEXT_AREA, patience=120, masks=[SKIP_BUTTON])
    game.click(*SCENE_CHOICE)
    game.expect("skip_stopped_at_room", allowed=40, crop=TEXT_AREA)
    game.quit()


CASES = {"controls": case_controls, "hidden_typing": case_hidden_typing, "skip_breaks": case_skip_breaks}

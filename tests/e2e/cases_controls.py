"""The player's keys and buttons on the message page: the wheel opens the
text log, a right click leaves it, Space hides and shows the window, Enter is
a click, quick save shows its timed notice, and skip mode (read text only)
stops at the first page not read before; a click on a window hidden while
its page types brings it back."""
import os

from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, wait_for

QUICK_SAVE, SKIP = (471, 439), (631, 439)
NOTICE_EDGE, NOTICE_COLOUR = (201, 300), (0xFF, 0xF0, 0xC0)  # the notice's frame
SLOT_SIZE = 33178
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


CASES = {"controls": case_controls, "hidden_typing": case_hidden_typing}

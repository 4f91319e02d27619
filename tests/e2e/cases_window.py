"""The window and the media: the close button as a window manager sends it."""
import os

from cases_start import TEXT_AREA
from harness import Game, expect_exit

QUESTION = "400x160+200+220"   # the in-game message box
YES, NO = (315, 340), (485, 340)
SYSTEM_SAVE_SIZE = 1036314


def case_close_button(display):
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.close_button()
    game.expect("close_question", crop=QUESTION)
    game.click(*NO)
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA, settle=2.0)
    if game.process.poll() is not None:
        raise AssertionError("no ended the game")
    save = game.save_file("savedata.000")
    if save and os.path.exists(save):
        os.remove(save)  # only the end may write it
    game.close_button()
    game.expect("close_question", crop=QUESTION)
    game.move(*YES)  # not game.click: its pointer rest would look for the window gone
    display.xdotool("click", "1")
    expect_exit(game.process)
    save = game.save_file("savedata.000")
    if not save or not os.path.exists(save) or os.path.getsize(save) != SYSTEM_SAVE_SIZE:
        raise AssertionError("no whole system save was written")


CASES = {"close_button": case_close_button}

"""The window and the media: the close button as a window manager sends it,
and the demo's movie."""
import os
import subprocess
import time

from cases_extras import to_menu
from cases_start import TEXT_AREA
from harness import Game, different_pixels, expect_exit, wait_for

QUESTION = "400x160+200+220"   # the in-game message box
YES, NO = (315, 340), (485, 340)
MOVIE = (400, 323)             # the menu's movie choice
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


def mean_level(path):
    """The picture's mean brightness, 0 (black) to 1."""
    return float(subprocess.run(["convert", path, "-colorspace", "gray", "-format", "%[fx:mean]", "info:"],
                                capture_output=True, text=True, check=True).stdout)


def wait_movie(game, before):
    """Waits until the window shows the movie: another picture, not black."""
    def showing():
        shot = game.shot("movie")
        return different_pixels(shot, before) > 20000 and mean_level(shot) > 0.05
    wait_for(showing, "the movie")
    return time.time()


def case_movie(display):
    game = Game(display).start()
    to_menu(game)
    before = game.shot("menu-before")
    # Played to its end, the game goes on at the menu.
    game.click(*MOVIE)
    seen = wait_movie(game, before)
    game.expect("menu_page_read", allowed=10, crop=TEXT_AREA, settle=0.3)
    whole = time.time() - seen
    game.click(400, 300)
    game.expect("menu_choices_read", allowed=10, crop=TEXT_AREA)
    # Played again, a click ends it well before that.
    game.click(*MOVIE)
    seen = wait_movie(game, before)
    game.click(400, 300)
    game.expect("menu_page_read", allowed=10, crop=TEXT_AREA, settle=0.3)
    clicked = time.time() - seen
    print("the movie: %.1f s played to its end, %.1f s with a click" % (whole, clicked))
    if clicked > whole - 1.5:
        raise AssertionError("a click did not end the movie: %.1f s, played to its end %.1f s" % (clicked, whole))
    game.quit()


CASES = {"close_button": case_close_button, "movie": case_movie}

"""The window and the media: the close button as a window manager sends it,
the demo's movie, and a voice replayed from the text log."""
import os
import subprocess
import time

from cases_extras import to_menu
from cases_scene import SILENT, VOICE_BUTTON
from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, Settings, Sound, different_pixels, expect_exit, wait_for

QUESTION = "400x160+200+220"   # the in-game message box
YES, NO = (315, 340), (485, 340)
MOVIE = (400, 323)             # the menu's movie choice
SCENE = (400, 33)
REPLAY = (64, 467)             # the text log's voice button of Mina's line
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


def case_backlog_replay(display):
    path = os.path.join(Settings.work, "sound.raw")
    game = Game(display).start(sound=path)
    sound = Sound(path)
    to_menu(game)
    game.click(*SCENE)
    game.wait_still(PAGE_TEXT)
    game.advance()
    game.expect("scene_mina", allowed=40, crop=TEXT_AREA, masks=VOICE_BUTTON)
    sound.wait_played(4.0)  # the page's own voice has ended
    game.wheel(up=True)
    game.expect("backlog_voiced")
    before = sound.levels(*sound.wait_played(1.0), 1.0)[0]
    game.click(*REPLAY)
    after = max(sound.levels(*sound.wait_played(2.0), 0.5))
    if after < before * 1.3 + SILENT:
        raise AssertionError("the voice is not heard: %d before, %d after the replay" % (before, after))
    print("levels: %d before the replay, %d after" % (before, after))
    game.right_click()
    game.expect("scene_mina", allowed=40, crop=TEXT_AREA, masks=VOICE_BUTTON)
    game.quit()


CASES = {"close_button": case_close_button, "movie": case_movie, "backlog_replay": case_backlog_replay}

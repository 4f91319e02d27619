"""The window and the media: the close button as a window manager sends it,
the demo's movie, and a voice replayed from the text log."""
import os
import time

from cases_extras import to_menu
from cases_scene import SILENT, VOICE_BUTTON
from cases_start import TEXT_AREA
from harness import PAGE_TEXT, REST, Game, Settings, Sound, expect_exit, wait_for

QUESTION = "400x160+200+220"   # the in-game message box
YES, NO = (315, 340), (485, 340)
MOVIE = (400, 323)             # the menu's movie choice
ABOVE_WINDOW = (0, 0, 800, 400)  # the picture above the message window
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


def movie_shown(colours, menu):
    """The movie covers the window: most of the grid differs from the menu's
    (the page before it differs only in the message window), and it is no
    black picture."""
    changed = sum(1 for now, then in zip(colours, menu) if max(abs(a - b) for a, b in zip(now, then)) > 40)
    level = sum(map(sum, colours)) / (3 * 255 * len(colours))
    return changed > len(colours) // 2 and level > 0.2


def movie_seconds(game, grid, menu, click):
    """Chooses the movie; the seconds it is on screen, clicked once it shows
    when click. The screen is read every few milliseconds, so that the times
    are the game's and not those of screenshots on a loaded machine."""
    window = game.window
    game.click(*MOVIE)
    wait_for(lambda: movie_shown(grid(), menu), "the movie", step=0.02)
    seen = time.time()
    if click:
        game.display.xdotool("mousemove", "--window", window, "400", "300", "click", "1")
    wait_for(lambda: not movie_shown(grid(), menu), "the movie to end", step=0.02)
    shown = time.time() - seen
    game.move(*REST)
    return shown


def case_movie(display):
    game = Game(display).start()
    to_menu(game)
    grid = game.grid_reader(ABOVE_WINDOW, 20)
    menu = grid()
    # Played to its end, the game goes on at the menu.
    whole = movie_seconds(game, grid, menu, click=False)
    game.expect("menu_page_read", allowed=10, crop=TEXT_AREA, settle=0.3)
    game.click(400, 300)
    game.expect("menu_choices_read", allowed=10, crop=TEXT_AREA)
    # Played again, a click ends it well before that.
    clicked = movie_seconds(game, grid, menu, click=True)
    game.expect("menu_page_read", allowed=10, crop=TEXT_AREA, settle=0.3)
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


# The text log list's scroll buttons, and a spot of its knob at the end of
# its travel: the knob's face there, the bare track once it has left.
SCROLL_BACK, SCROLL_ON = (756, 90), (756, 530)
KNOB_END, KNOB_FACE, TRACK = (756, 490), (28, 36, 80), (10, 14, 36)


def case_backlog_scroll(display):
    """The text log list opens on its newest entries with the knob at the end
    of its travel; the wheel and the list's up button scroll one entry back,
    which takes the knob away from the end, and the down button comes back to
    the newest entries as they were first shown."""
    game = Game(display).start()
    to_menu(game)
    game.click(*SCENE)
    game.wait_still(PAGE_TEXT)
    game.advance()
    game.wheel(up=True)
    game.expect("backlog_voiced")
    for back in (game.wheel, lambda: game.click(*SCROLL_BACK)):
        back()
        game.wait_colour(*KNOB_END, TRACK, "the knob to leave the end of its travel", tolerance=12)
        game.wait_still(None, "the list to settle")
        game.click(*SCROLL_ON)
        game.wait_colour(*KNOB_END, KNOB_FACE, "the knob back at the end", tolerance=12)
        game.expect("backlog_voiced")
    game.right_click()
    game.expect("scene_mina", allowed=40, crop=TEXT_AREA, masks=VOICE_BUTTON)
    game.quit()


CASES = {"close_button": case_close_button, "movie": case_movie, "backlog_replay": case_backlog_replay,
         "backlog_scroll": case_backlog_scroll}

"""The street of the first scene, reached by skipping to its scene break:
Mina and Sou placed by one command, a written line in 『』, Sou walking on,
the lightning's flash, which the finishing-effects switch does not take
away, and at the scene's end the night view moving and growing towards its
moon."""
import shutil
import time

from cases_controls import skip_to_street
from cases_screens import FINISH_EFFECT_OFF, flash_after_click
from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, different_pixels, wait_for

# How long the next page may take to stand still after a click: the music
# position the scene waits for, the view's transition and the typing.
SETTLE_SECONDS = 8.0


def click_and_settle(game):
    """Clicks, then whether the page text stands still within the time."""
    game.click(400, 300)
    deadline = time.time() + SETTLE_SECONDS
    previous = game.shot("settle-a", PAGE_TEXT)
    while time.time() < deadline:
        time.sleep(0.6)
        now = game.shot("settle-b", PAGE_TEXT)
        if different_pixels(now, previous) == 0:
            return True
        previous = shutil.copyfile(now, previous)
    return False


def case_street(display):
    game = Game(display).start()
    skip_to_street(game, [FINISH_EFFECT_OFF], [])
    game.advance()
    game.expect("street_sign", allowed=40, crop=TEXT_AREA)
    game.advance()
    game.expect("street_walked_on", allowed=40, crop=TEXT_AREA)
    # On to the rain: the thunder's lightning flashes all the same.
    if not flash_after_click(game):
        raise AssertionError("no lightning with the finishing effects off")
    # The rain never stands still: clicked until the night view's page does.
    wait_for(lambda: click_and_settle(game), "the night view's page")
    # The picture's caption stands clear of the message window.
    game.expect("night_view_page", allowed=40, crop=TEXT_AREA)
    game.advance()
    game.expect("night_view_zoomed", allowed=40, crop=TEXT_AREA)
    game.quit()


CASES = {"street": case_street}

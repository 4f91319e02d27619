"""The street of the first scene, reached by skipping to its scene break:
Mina and Sou placed by one command, a written line in 『』, Sou walking on,
and the lightning's flash, which the finishing-effects switch does not take
away."""
from cases_controls import SCENE_BREAK_STOP, SKIP
from cases_extras import to_menu
from cases_scene import SCENE_CHOICE
from cases_screens import FINISH_EFFECT_OFF, PRESSED, SKIP_ALL, THIRD_TAB, flash_after_click
from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game


def case_street(display):
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.right_click()
    game.expect("settings_opened")
    game.click(*SKIP_ALL)
    game.click(*FINISH_EFFECT_OFF)
    game.click(*THIRD_TAB)
    game.wait_colour(*THIRD_TAB, PRESSED, "the third page")
    game.click(*SCENE_BREAK_STOP)
    game.right_click()
    to_menu(game)
    game.click(*SCENE_CHOICE)
    game.wait_still(PAGE_TEXT)
    game.click(*SKIP)
    game.expect("skip_stopped_at_street", allowed=40, crop=TEXT_AREA)
    game.advance()
    game.expect("street_sign", allowed=40, crop=TEXT_AREA)
    game.advance()
    game.expect("street_walked_on", allowed=40, crop=TEXT_AREA)
    # On to the rain: the thunder's lightning flashes all the same.
    if not flash_after_click(game):
        raise AssertionError("no lightning with the finishing effects off")
    game.quit()


CASES = {"street": case_street}

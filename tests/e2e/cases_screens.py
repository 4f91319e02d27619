"""The system screens, each opened, used and closed as a player does."""
from cases_start import TEXT_AREA
from harness import Game

# Settings screen: buttons of demo/script/_system.txt, section SYSTEM.
SKIP_ALL = (380, 280)
TEXT_FAST = (710, 188)
SOUND_TAB = (586, 34)
MUSIC_KNOB = (646, 96)       # at 80 percent
MUSIC_SLIDER_START = (422, 96)
PRESSED = (0xE0, 0xB0, 0x40)  # the pressed look of every settings button
KNOB = (0x88, 0x90, 0xC8)     # a slider knob at rest
MINA_VOICE = (260, 306)      # her voice switch, on


def case_settings(display):
    """A right click opens the settings screen with its pictures; switches,
    radio groups, page tabs, a slider and a character's voice switch change
    it; a right click leaves it; the choices are there again after a restart."""
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.right_click()
    game.expect("settings_opened")
    game.click(*SKIP_ALL)
    game.click(*TEXT_FAST)
    game.expect("settings_changed")
    game.click(*SOUND_TAB)
    game.wait_colour(*MUSIC_KNOB, KNOB, "the sound page")
    game.drag(MUSIC_KNOB, MUSIC_SLIDER_START, PRESSED)
    game.click(*MINA_VOICE)
    game.expect("settings_sound_changed")
    game.right_click()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.quit()

    game.start()
    game.expect("demo_first_page_read", allowed=10, crop=TEXT_AREA)
    game.right_click()
    game.expect("settings_changed")
    game.click(*SOUND_TAB)
    game.expect("settings_sound_changed")
    game.right_click()
    game.quit()


CASES = {"settings": case_settings}

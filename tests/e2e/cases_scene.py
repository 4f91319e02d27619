"""The scene as a player meets it: music that loops, the choice menu, a
background with characters whose faces are composed by file macros, and a
voiced line heard."""
import os

from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, Settings, Sound

SCENE_CHOICE = (400, 33)
# The VOICE window button shows on a voiced page once the page's voice plays:
# left out, so that the pictures hold either way.
VOICE_BUTTON = [(652, 428, 38, 22)]
# Mean levels: the music alone is about 1200; silence is 0.
SILENT = 200


def case_scene(display):
    path = os.path.join(Settings.work, "sound.raw")
    game = Game(display).start(sound=path)
    sound = Sound(path)
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    # The title music is 2.5 s long: six seconds without a silent half second
    # show it looped.
    levels = sound.levels(*sound.wait_played(6.0), 0.5)
    if min(levels) < SILENT:
        raise AssertionError("the music does not loop: levels %s" % [int(v) for v in levels])
    for _ in range(3):
        game.advance()
    game.click(400, 300)
    game.expect("menu_choices", crop=TEXT_AREA)
    game.click(*SCENE_CHOICE)
    game.wait_still(PAGE_TEXT)
    game.advance()
    game.expect("scene_mina", allowed=40, crop=TEXT_AREA, masks=VOICE_BUTTON)

    # F1 says Mina's line again: louder than the music alone just before.
    sound.wait_played(4.0)  # the page's own voice has ended
    before = sound.levels(*sound.wait_played(1.0), 1.0)[0]
    game.key("F1")
    after = max(sound.levels(*sound.wait_played(2.0), 0.5))
    if after < before * 1.3 + SILENT:
        raise AssertionError("the voice is not heard: %d before F1, %d after" % (before, after))

    game.advance()
    game.expect("scene_mina_smile", allowed=40, crop=TEXT_AREA, masks=VOICE_BUTTON)
    game.advance()
    game.expect("scene_sou", allowed=40, crop=TEXT_AREA, masks=VOICE_BUTTON)
    game.quit()


CASES = {"scene": case_scene}

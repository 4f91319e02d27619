"""The extra screens: the script-built choice screen with the mode menu bar,
the gallery before and after the scene unlocked its pictures, its picture
viewer and scene replay, its music entries heard, and the character viewer."""
import os
import time

from cases_sounds import QUIET, mean_level
from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, Settings, Sound, different_pixels, wait_for

# The menu's choices (demo/script/start.vsc), centred one under the other.
MENU = {"scene": (400, 33), "map": (400, 91), "gallery": (400, 149), "chara": (400, 207), "cards": (400, 381)}
STREET = (420, 360)          # a place of the map
BAR = (100, 20)              # the top strip: the mode menu bar shows there
BAR_SETTINGS = (605, 20)     # its settings button
NIGHT_SET = (160, 165)       # the gallery's first picture set
NIGHT_SET_EDGE, LIT_FRAME = (62, 200), (255, 240, 176)  # a spot of its frame, and the frame's colour when lit
SCENE_REPLAY = (640, 165)    # its scene
COUNTS = "520x40+40+200"     # the seen counts of the picture sets ("%2d/%2d")
NEXT_CHARACTER, NEXT_FACE = (760, 128), (760, 278)
# A spot of the second music entry's face (bgm_02, the title music) and the
# colour of a selected entry; an unselected one is dark blue.
SECOND_MUSIC, SELECTED = (70, 390), (200, 144, 48)
FIRST_MUSIC, MUSIC_OFF = (70, 340), (160, 440)  # bgm_01's entry, and the entry that stops the music
# The page's text in the colour of text not read before (start.vsc) and of text read.
UNREAD, READ = (255, 224, 160), (200, 208, 255)


def to_menu(game):
    game.wait_still(PAGE_TEXT)
    for _ in range(3):
        game.advance()
    game.click(400, 300)
    game.expect("menu_choices", crop=TEXT_AREA)


def case_extras(display):
    game = Game(display).start()
    to_menu(game)

    # The map: a place lights under the pointer; the bar shows in its strip
    # and its buttons work (settings, and back with a right click).
    game.click(*MENU["map"])
    game.move(*STREET)
    game.expect("map_place_lit")
    game.move(*BAR)
    game.expect("map_menu_bar")
    game.click(*BAR_SETTINGS)
    game.expect("settings_opened")
    game.right_click()
    game.move(*STREET)
    game.expect("map_place_lit")
    game.click(*STREET)
    game.expect("map_street", allowed=10, crop=TEXT_AREA)
    game.advance()
    game.click(400, 300)
    game.expect("menu_choices_read", allowed=10, crop=TEXT_AREA)

    # The gallery before the scene: nothing seen; the title music plays, so
    # its entry stands selected.
    game.click(*MENU["gallery"])
    game.expect("gallery_locked_counts", crop=COUNTS)
    game.wait_colour(*SECOND_MUSIC, SELECTED, "the playing music's entry selected")
    game.right_click()
    game.expect("menu_page_read", allowed=10, crop=TEXT_AREA)

    # The scene, passed, unlocks the night picture.
    game.click(400, 300)
    pass_scene(game)
    game.click(*MENU["gallery"])
    game.expect("gallery_unlocked_counts", crop=COUNTS)
    # The scene ended by fading the title music out: no entry is selected.
    if max(abs(a - b) for a, b in zip(game.pixel(*SECOND_MUSIC), SELECTED)) <= 40:
        raise AssertionError("the faded-out music still shows as playing")
    game.move(*NIGHT_SET)
    game.wait_colour(*NIGHT_SET_EDGE, LIT_FRAME, "the picture set lit under the pointer")
    game.click(*NIGHT_SET)
    game.expect("gallery_viewer_night")
    game.click(400, 300)
    game.expect("gallery_unlocked_counts", crop=COUNTS)

    # The scene replayed from the gallery, passed with Ctrl held, gives the
    # gallery back at its end.
    gallery = game.shot("gallery-before-replay")
    game.click(*SCENE_REPLAY)
    wait_for(lambda: different_pixels(game.shot("replay"), gallery) > 100000, "the replayed scene")
    game.display.xdotool("windowfocus", game.window)
    game.display.xdotool("keydown", "ctrl")
    try:
        game.expect("gallery_unlocked_counts", crop=COUNTS, patience=120)
    finally:
        game.display.xdotool("keyup", "ctrl")
    game.right_click()
    game.expect("menu_page_read", allowed=10, crop=TEXT_AREA)

    # The character viewer: the next character, then her next face.
    game.click(400, 300)
    game.click(*MENU["chara"])
    game.expect("chara_viewer")
    game.click(*NEXT_CHARACTER)
    game.click(*NEXT_FACE)
    game.expect("chara_viewer_sou_smile")
    game.quit()


def pass_scene(game):
    """The scene, passed with Ctrl held (a click every frame), up to the
    menu's choices again."""
    game.click(*MENU["scene"])
    game.display.xdotool("windowfocus", game.window)
    game.display.xdotool("keydown", "ctrl")
    try:
        game.expect("menu_choices_read", allowed=10, crop=TEXT_AREA, patience=120)
    finally:
        game.display.xdotool("keyup", "ctrl")


def case_cards_unread(display):
    """The card game's first page, never shown before, is in the colour of
    unread text also once the scene was played: the two scripts keep read
    marks of their own."""
    game = Game(display).start()
    to_menu(game)
    pass_scene(game)
    game.click(*MENU["cards"])
    game.wait_still(PAGE_TEXT)
    colours = game.grid_reader((28, 430, 690, 120), 1)()
    near = lambda colour: sum(1 for c in colours if max(abs(a - b) for a, b in zip(c, colour)) <= 30)
    unread, read = near(UNREAD), near(READ)
    print("pixels of the page's text: %d unread, %d read" % (unread, read))
    if unread < 200 or read > unread // 10:
        raise AssertionError("the card game's first page is not drawn as unread: %d unread, %d read pixels"
                             % (unread, read))
    game.quit()


def case_music_room(display):
    """The gallery's music entries: the one that stops the music silences
    the title music, an entry plays its piece, and the piece plays on when
    the gallery is left."""
    path = os.path.join(Settings.work, "sound.raw")
    game = Game(display).start(sound=path)
    sound = Sound(path)
    to_menu(game)
    game.click(*MENU["gallery"])
    game.wait_colour(*SECOND_MUSIC, SELECTED, "the playing music's entry selected")
    title = mean_level(sound)
    game.click(*MUSIC_OFF)
    wait_for(lambda: max(abs(a - b) for a, b in zip(game.pixel(*SECOND_MUSIC), SELECTED)) > 40,
             "the music's entry unselected")
    stopped = mean_level(sound)
    game.click(*FIRST_MUSIC)
    game.wait_colour(*FIRST_MUSIC, SELECTED, "the first music entry selected")
    chosen = mean_level(sound)
    game.right_click()
    game.expect("menu_page_read", allowed=10, crop=TEXT_AREA)
    left = mean_level(sound)
    print("levels: the title music %d, stopped %d, the entry's music %d, after the gallery %d"
          % (title, stopped, chosen, left))
    if title <= QUIET or stopped > QUIET:
        raise AssertionError("the stop entry did not silence the music: %d, then %d" % (title, stopped))
    if chosen <= QUIET or left <= QUIET:
        raise AssertionError("the entry's music is not heard: %d in the gallery, %d after it" % (chosen, left))
    game.quit()


CASES = {"extras": case_extras, "music_room": case_music_room, "cards_unread": case_cards_unread}

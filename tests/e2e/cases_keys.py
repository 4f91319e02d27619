"""Playing without the left button and the window's two forms: the wheel
turned toward the player passes a page, Ctrl held runs the pages through to
the menu's choices and chooses none of them, and the settings' screen option
goes to full screen and back to the window where it was; a game left in full
screen starts in it again. Ctrl let go while another window has the focus
is let go for the game too."""
import subprocess

from cases_modal import FULL_SCREEN_OPTION, SCREEN, SETTINGS_BUTTON, WINDOW_OPTION_LOOK, geometry
from cases_start import TEXT_AREA
from harness import PAGE_TEXT, Game, wait_for

FRAME = (800, 600)
WINDOW_OPTION = (270, 95)
BAR_EDGE = 38  # the button bar's light lower edge


def on_full_screen(x, y):
    """Where a point of the game's frame lies on the screen in full screen:
    the frame is scaled to fit and centred between black bars."""
    scale = min(SCREEN[0] / FRAME[0], SCREEN[1] / FRAME[1])
    left, top = (SCREEN[0] - FRAME[0] * scale) / 2, (SCREEN[1] - FRAME[1] * scale) / 2
    return int(left + x * scale), int(top + y * scale)


def full_screen(display, game):
    wait_for(lambda: geometry(display, game.window) == (0, 0) + SCREEN, "the game in full screen")


def case_keys(display):
    """The wheel and Ctrl on the pages, then the screen option both ways, and
    a start in the full screen the last run left."""
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    placed = geometry(display, game.window)
    game.wait_still(PAGE_TEXT)
    game.wheel(up=False)
    game.expect("demo_second_page", allowed=10, crop=TEXT_AREA)

    display.xdotool("windowfocus", game.window)
    display.xdotool("keydown", "Control_L")
    try:
        game.expect("menu_choices", crop=TEXT_AREA)
    finally:
        display.xdotool("keyup", "Control_L")
    game.expect("menu_choices", crop=TEXT_AREA, settle=2.0)

    game.click(*SETTINGS_BUTTON)
    game.wait_colour(*WINDOW_OPTION_LOOK, "the settings screen, in a window", tolerance=4)
    game.click(*FULL_SCREEN_OPTION)
    full_screen(display, game)
    game.click(*on_full_screen(*WINDOW_OPTION))
    wait_for(lambda: geometry(display, game.window) == placed, "the window back where it was")
    # The window takes the player's input again: a right click leaves the settings.
    game.right_click()
    game.expect("menu_choices", crop=TEXT_AREA)

    game.click(*SETTINGS_BUTTON)
    game.wait_colour(*WINDOW_OPTION_LOOK, "the settings screen, in a window", tolerance=4)
    game.click(*FULL_SCREEN_OPTION)
    full_screen(display, game)
    game.quit()
    game.start()
    full_screen(display, game)
    bar = game.grid_reader((0, 0, SCREEN[0], on_full_screen(0, 0)[1]), 40)
    page = game.grid_reader((0, on_full_screen(0, 0)[1], SCREEN[0], 40), 40)
    wait_for(lambda: max(map(max, bar())) == 0 and max(map(max, page())) > 0,
             "the picture between black bars")
    # The pointer pushed to the screen's top edge, in the black bar, is at the
    # frame's top: the button bar comes down (its light lower edge spans the width).
    display.xdotool("mousemove", str(SCREEN[0] // 2), "0")
    edge = on_full_screen(0, BAR_EDGE)[1]
    width, rows = SCREEN[0] // 2, 7
    strip = game.grid_reader((0, edge - rows // 2, width, rows), 1)

    def bar_down():
        colours = strip()
        return any(sum(min(c) > 0xC0 for c in colours[r * width:(r + 1) * width]) > 0.9 * width
                   for r in range(rows))
    wait_for(bar_down, "the button bar under the pointer at the screen's top")
    game.quit()


def case_focus(display):
    """Ctrl goes down in the game and up in another window: once back, the
    game does not hold it, so the first page waits for a click as ever."""
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.click(*SETTINGS_BUTTON)
    game.wait_colour(*WINDOW_OPTION_LOOK, "the settings screen", tolerance=4)
    other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another window"], env=display.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    display.programs.append(other)
    beside = display.wait_window("xmessage")
    display.xdotool("windowfocus", game.window)
    display.xdotool("keydown", "Control_L")
    display.xdotool("windowfocus", beside)
    display.xdotool("keyup", "Control_L")
    display.xdotool("windowfocus", game.window)
    game.right_click()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA, settle=2.0)
    game.click(400, 300)
    game.expect("demo_second_page", allowed=10, crop=TEXT_AREA)
    game.quit()


CASES = {"keys": case_keys, "focus": case_focus}

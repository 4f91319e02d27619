"""Modal boxes and dialogs: where the Esc question sits, what a click beside
it does, and the name dialog's texts and refusals."""
import os
import re
import subprocess

from cases_extras import to_menu
from cases_scene import VOICE_BUTTON
from harness import Game, compare_screenshot, wait_for

SCREEN = (1280, 1024)  # the Display's screen
# The click-wait mark in the corner animates: page comparisons leave it out.
TEXT_AREA = "700x600+0+0"
# The window's settings button, and the settings screen's full-screen option.
SETTINGS_BUTTON, FULL_SCREEN_OPTION = (711, 439), (380, 95)
WINDOW_OPTION_LOOK = (226, 86, (224, 176, 64))  # the window option, selected
CAPTION, BORDER = 26, 3  # a box's frame above and below its client area
NAME_CHOICE = (400, 265)  # the menu's 名前を決める


def geometry(display, window):
    """(x, y, width, height) of a window on the screen."""
    info = subprocess.run(["xwininfo", "-id", window], env=display.env, capture_output=True, text=True,
                          timeout=20, check=True).stdout
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    return field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")


def case_box_on_owner(display):
    """The Esc question lies centred on the game window inside the screen, and
    a click on the game beside it does not pass the page once it is answered."""
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    gx, gy, gw, gh = geometry(display, game.window)
    if gx == 0 and gy == 0:
        raise AssertionError("the game window sits at the screen's corner: the case would show nothing")
    game.key("Escape")
    question = display.wait_window("確認")
    bx, by, bw, bh = geometry(display, question)
    if abs(2 * bx + bw - (2 * gx + gw)) > 2 or abs(2 * by + bh - (2 * gy + gh)) > 2:
        raise AssertionError("the box at %d,%d %dx%d is not centred on the game at %d,%d %dx%d"
                             % (bx, by, bw, bh, gx, gy, gw, gh))
    if bx < 0 or by < 0 or bx + bw > SCREEN[0] or by + bh > SCREEN[1]:
        raise AssertionError("the box at %d,%d %dx%d leaves the screen" % (bx, by, bw, bh))
    # A click on the game beside the box, then No.
    game.click(60, 60)
    display.press(question, "Escape")
    wait_for(lambda: not display.windows("確認"), "the question to close")
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA, settle=2.0)
    # The game takes the next click as ever.
    game.click(400, 300)
    game.expect("demo_second_page", allowed=10, crop=TEXT_AREA)
    game.quit()


def case_box_full_screen(display):
    """In full screen the Esc question keeps its own size in the middle of the
    screen, over the game, which stays in full screen around it."""
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.click(*SETTINGS_BUTTON)
    # Its buttons take clicks only once it has faded in fully.
    game.wait_colour(*WINDOW_OPTION_LOOK, "the settings screen, in a window", tolerance=4)
    game.click(*FULL_SCREEN_OPTION)
    wait_for(lambda: geometry(display, game.window) == (0, 0) + SCREEN, "the game in full screen")
    game.key("Escape")
    question = display.wait_window("確認")
    bx, by, bw, bh = geometry(display, question)
    if bw * 2 > SCREEN[0] or bh * 2 > SCREEN[1]:
        raise AssertionError("the box fills the screen: %dx%d" % (bw, bh))
    # Its place counts the caption and border a window manager would add.
    top, height = by - CAPTION, bh + CAPTION + BORDER
    if abs(2 * bx + bw - SCREEN[0]) > 2 or abs(2 * top + height - SCREEN[1]) > 2:
        raise AssertionError("the box at %d,%d %dx%d is not in the screen's middle" % (bx, by, bw, bh))
    if geometry(display, game.window) != (0, 0) + SCREEN:
        raise AssertionError("the game left full screen under the box")
    display.press(question, "Escape")
    wait_for(lambda: not display.windows("確認"), "the question to close")
    game.quit()


def case_name_dialog(display):
    """A script that asks for the hero's name first: the dialog's label is
    whole, inside the dialog."""
    game = Game(display, "name-game")
    source = os.path.join(game.folder, "name.vsc")
    with open(source, "w", encoding="utf-8") as f:
        f.write('0x50 20 u16:1\n0x00 20 u8:0\n0x00 0 str:"name"\n')
    subprocess.run([os.environ["VORLINDE_SCRIPT_TOOL"], "compile", source,
                    os.path.join(game.folder, "script", "start.sct")], check=True, stdout=subprocess.DEVNULL)
    game.start()
    compare_screenshot(display, display.wait_window("名前の入力"), "name_dialog")



def case_name_refused(display):
    """Names the dialog refuses (half-width letters, five characters) are
    answered with its box; once the box is closed the player types on in the
    name box without clicking into it, and the name taken greets the hero;
    back at the menu, she does not stay on it."""
    game = Game(display).start()
    to_menu(game)
    game.click(*NAME_CHOICE)
    dialog = display.wait_window("名前の入力")

    def enter(name):
        display.xdotool("windowfocus", dialog)
        # Backspaces, not Ctrl+A: a character typed while Ctrl is still seen
        # as down would be lost.
        display.xdotool("key", *["BackSpace"] * 8)
        # Each character a moment apart: xdotool lends a key to every kana,
        # and a game slow to see the new key map would take the old one.
        display.xdotool("type", "--delay", "150", name)
        display.xdotool("key", "Return")

    for name in ("ab1", "ソウタロウ"):
        enter(name)
        box = display.wait_window("確認")
        compare_screenshot(display, box, "name_refused")
        display.press(box, "Return")
        wait_for(lambda: not display.windows("確認"), "the box to close")
    enter("ソウタ")
    wait_for(lambda: not display.windows("名前の入力"), "the dialog to take the name")
    game.expect("name_taken", allowed=10, crop=TEXT_AREA, masks=VOICE_BUTTON)
    # Back at the menu, Mina of the name's page does not stay on it.
    game.click(400, 300)
    game.expect("menu_page_read", allowed=10, crop=TEXT_AREA)
    game.quit()


CASES = {"box_on_owner": case_box_on_owner, "box_full_screen": case_box_full_screen, "name_dialog": case_name_dialog,
         "name_refused": case_name_refused}

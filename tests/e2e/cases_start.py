"""Start and end: a folder without data, a second copy, the demo's first pages
and the system save written at the end."""
import os
import random
import time

from harness import TITLE, Game, Settings, compare_screenshot, expect_exit, start_in

# The click-wait mark in the corner animates: page comparisons leave it out.
TEXT_AREA = "700x600+0+0"


def case_no_data(display):
    """Started in a folder without data: the script-start failure, then the end."""
    folder = os.path.join(Settings.work, "empty")
    os.mkdir(folder)
    game = start_in(display, folder)
    box = display.wait_window("エラー")
    compare_screenshot(display, box, "no_data_script_error")
    display.press(box, "Return")
    expect_exit(game)


def case_second_instance(display):
    """A second copy started while one runs is refused with its box and ends."""
    folder = os.path.join(Settings.work, "empty")
    os.mkdir(folder)
    first = start_in(display, folder)
    first_box = display.wait_window("エラー")  # the first copy waits at its script error
    second = start_in(display, folder)
    refusal = display.wait_window("ERROR")
    compare_screenshot(display, refusal, "second_instance_refused")
    display.press(refusal, "Return")
    # Then the window-creation failure of the second copy.
    second_box = display.wait_window("エラー", count=2)
    if second_box == first_box:
        second_box = [i for i in display.windows("エラー") if i != first_box][-1]
    compare_screenshot(display, second_box, "second_instance_window_error")
    display.press(second_box, "Return")
    expect_exit(second)
    display.press(first_box, "Return")
    expect_exit(first)


def case_no_display(display):
    """Started where no display answers: the game says so and ends, instead
    of running unseen on a driver that shows nothing."""
    game = Game(display)
    env = dict(display.env, DISPLAY=":%d" % (9000 + os.getpid() % 1000))
    env.pop("WAYLAND_DISPLAY", None)
    process = start_in(display, game.folder, game.binary, env)
    expect_exit(process)
    with open(process.log, errors="replace") as f:
        output = f.read()
    for line in ("No display to show the game on", "ウィンドウの作成に失敗しました。"):
        if line not in output:
            raise AssertionError("the game did not say %r; it wrote:\n%s" % (line, output))


def case_display_lost(display):
    """The display goes away under a running game: it says so and ends
    instead of hanging on the dead connection."""
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    display.server.terminate()
    display.server.wait()
    expect_exit(game.process, timeout=20)
    with open(game.process.log, errors="replace") as f:
        output = f.read()
    if "The connection to the display was lost" not in output:
        raise AssertionError("the game did not say the display was lost; it wrote:\n" + output)


def case_demo(display):
    """The demo game: its first page, a click to the next, Esc and Yes to quit;
    the system save is written at the end."""
    game = Game(display).start()
    game.expect("demo_first_page", allowed=10, crop=TEXT_AREA)
    game.click(400, 300)
    game.expect("demo_second_page", allowed=10, crop=TEXT_AREA)
    game.quit()
    save = game.save_file("savedata.000")
    if not save or not os.path.exists(save):
        raise AssertionError("no system save was written")
    if os.path.getsize(save) != 1036314:
        raise AssertionError("the system save has %d bytes" % os.path.getsize(save))


def case_save_kill(display):
    """The game killed (SIGKILL) at random moments while it quits, which
    writes the system save, again and again: the save left on disk is always
    a whole one, the new or the previous."""
    game = Game(display)
    save = os.path.join(game.folder, "save", "savedata.000")

    def save_size():
        return os.path.getsize(save) if os.path.exists(save) else None

    def quit():
        """Esc and Yes; the moment the answer was given."""
        display.press(display.wait_window(TITLE), "Escape")
        display.press(display.wait_window("確認"), "Return")
        return time.time()

    # One whole run first: how long the quit takes.
    process = start_in(display, game.folder, game.binary)
    answered = quit()
    expect_exit(process)
    quitting = time.time() - answered
    if save_size() != 1036314:
        raise AssertionError("the first run left a save of %s bytes" % save_size())
    rng = random.Random(12)
    cut = 0
    for round in range(20):
        process = start_in(display, game.folder, game.binary)
        answered = quit()
        # Half the kills land while the new save is being written, as soon
        # as its temporary file shows; the others anywhere in the quit.
        deadline = answered + rng.uniform(0.0, quitting * 1.2)
        while time.time() < deadline or round % 2 == 0:
            if round % 2 == 0 and os.path.exists(save + ".tmp"):
                time.sleep(rng.uniform(0.0, 0.0005))
                break
            if process.poll() is not None:
                break
        process.kill()
        process.wait()
        if save_size() != 1036314:
            raise AssertionError("round %d: the kill left a save of %s bytes" % (round, save_size()))
        if os.path.exists(save + ".tmp"):
            cut += 1
            os.remove(save + ".tmp")
    print("%d of 20 kills cut a new save short" % cut)


CASES = {"no_data": case_no_data, "second_instance": case_second_instance, "no_display": case_no_display,
         "display_lost": case_display_lost,
         "demo": case_demo,
         "save_kill": case_save_kill}

#!/usr/bin/env python3
"""End-to-end cases: the real Vorlinde under Xvfb, driven with xdotool as a
player would, with screenshots compared against references.

usage: e2e.py VORLINDE_BINARY DEMO_GAME_FOLDER CASE [--update]
--update writes the screenshots as the new references instead of comparing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE = os.path.join(HERE, "reference")
# Pixels allowed to differ (anti-aliasing, cursor) before a screenshot fails.
MAX_DIFFERENT_PIXELS = 200


class Display:
    """One private Xvfb server for a case."""

    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number, SDL_AUDIODRIVER="dummy",
                        ASAN_OPTIONS="detect_leaks=0")
        self.runtime = tempfile.mkdtemp(prefix="vorlinde-e2e-run-")
        self.env["XDG_RUNTIME_DIR"] = self.runtime

    def close(self):
        self.server.terminate()
        self.server.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def xdotool(self, *args, timeout=20):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=timeout)
        return result.stdout.strip()

    def windows(self, name):
        """Ids of the mapped top-level windows titled exactly name."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.env,
                              capture_output=True, text=True, timeout=20).stdout
        found = []
        for line in tree.splitlines():
            match = re.match(r'\s+(0x[0-9a-f]+) "(.*)": ', line)
            if match and match.group(2) == name:
                state = subprocess.run(["xwininfo", "-id", match.group(1)], env=self.env,
                                       capture_output=True, text=True, timeout=20).stdout
                if "IsViewable" in state:
                    found.append(match.group(1))
        return found

    def wait_window(self, name, timeout=20.0, count=1):
        """The id of a window titled exactly name (the newest, once count of them exist)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            ids = self.windows(name)
            if len(ids) >= count:
                return ids[-1]
            time.sleep(0.1)
        raise AssertionError("no window titled %r appeared" % name)

    def screenshot(self, window, path):
        subprocess.run(["import", "-window", window, path], env=self.env, check=True,
                       timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def press(self, window, key):
        """A real key press (XTEST) into the window, as a player types it."""
        self.xdotool("windowfocus", window)
        self.xdotool("key", key)


def different_pixels(shot, reference, crop=None):
    if crop:
        # Only this part of both pictures counts (leaves out what animates);
        # the parts go beside the shot, never into the references.
        parts = []
        for path, suffix in ((shot, ".part.png"), (reference, ".reference-part.png")):
            part = os.path.splitext(shot)[0] + suffix
            subprocess.run(["convert", path, "-crop", crop, "+repage", part], check=True)
            parts.append(part)
        shot, reference = parts
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "8%", shot, reference, "null:"],
                            capture_output=True, text=True)
    text = result.stderr.strip()
    try:
        return float(text.split()[0]) if text else 0.0
    except ValueError:
        raise AssertionError("screenshot %s has another size than its reference: %s" % (shot, text))


def compare_screenshot(display, window, name, update, work, allowed=MAX_DIFFERENT_PIXELS, settle=0.5,
                       patience=0.0, crop=None):
    """The window against its reference. With patience, the window is taken
    again until it matches or that many seconds have passed (text types itself
    out at the game's own pace, a box draws itself once it is mapped); an
    update waits the whole patience first."""
    shot = os.path.join(work, name + ".png")
    reference = os.path.join(REFERENCE, name + ".png")
    time.sleep(settle)
    if update or not os.path.exists(reference):
        time.sleep(patience)
        display.screenshot(window, shot)
        shutil.copyfile(shot, reference)
        if not update:
            raise AssertionError("no reference %s: written from this run, check and commit it" % reference)
        return
    deadline = time.time() + patience
    matched = False
    while True:
        display.screenshot(window, shot)
        count = different_pixels(shot, reference, crop)
        if count <= allowed:
            # A page still typing its last character can look finished: only a
            # match that still holds a moment later counts.
            if matched or patience == 0:
                return
            matched = True
            time.sleep(1.0)
            continue
        matched = False
        if time.time() >= deadline:
            break
        time.sleep(0.5)
    kept = os.path.join(tempfile.gettempdir(), "vorlinde-e2e-" + name + ".png")
    shutil.copyfile(shot, kept)
    raise AssertionError("screenshot %s differs in %d pixels (kept as %s)" % (name, count, kept))


def start_game(display, folder, binary=None):
    return subprocess.Popen([binary or GAME], cwd=folder, env=display.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)


def expect_exit(process, timeout=20):
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        raise AssertionError("the game did not end")


def case_no_data(display, update, work):
    """Started in a folder without data: the script-start failure, then the end."""
    folder = os.path.join(work, "empty")
    os.mkdir(folder)
    game = start_game(display, folder)
    box = display.wait_window("エラー")
    compare_screenshot(display, box, "no_data_script_error", update, work, patience=10)
    display.press(box, "Return")
    expect_exit(game)


def case_second_instance(display, update, work):
    """A second copy started while one runs is refused with its box and ends."""
    folder = os.path.join(work, "empty")
    os.mkdir(folder)
    first = start_game(display, folder)
    first_box = display.wait_window("エラー")  # the first copy waits at its script error
    second = start_game(display, folder)
    refusal = display.wait_window("ERROR")
    compare_screenshot(display, refusal, "second_instance_refused", update, work, patience=10)
    display.press(refusal, "Return")
    # Then the window-creation failure of the second copy.
    second_box = display.wait_window("エラー", count=2)
    if second_box == first_box:
        second_box = [i for i in display.windows("エラー") if i != first_box][-1]
    compare_screenshot(display, second_box, "second_instance_window_error", update, work, patience=10)
    display.press(second_box, "Return")
    expect_exit(second)
    display.press(first_box, "Return")
    expect_exit(first)


def case_demo(display, update, work):
    """The demo game: its first page, a click to the next, Esc and Yes to quit;
    the system save is written beside the program at the end."""
    folder = os.path.join(work, "demo-game")
    shutil.copytree(DEMO, folder)
    # A copy of the program, so that its save folder is this case's own.
    binary = os.path.join(work, "Vorlinde")
    shutil.copyfile(GAME, binary)
    os.chmod(binary, 0o755)
    game = start_game(display, folder, binary)
    window = display.wait_window("ヴォルリンデ体験版")
    # The click-wait mark in the corner animates: the comparison leaves it out.
    text_area = "700x600+0+0"
    compare_screenshot(display, window, "demo_first_page", update, work, allowed=10, patience=30,
                       crop=text_area)
    display.xdotool("mousemove", "--window", window, "400", "300")
    display.xdotool("click", "1")
    compare_screenshot(display, window, "demo_second_page", update, work, allowed=10, patience=30,
                       crop=text_area)
    display.press(window, "Escape")
    question = display.wait_window("確認")
    display.press(question, "Return")  # the default button: Yes
    expect_exit(game)
    save = os.path.join(work, "save", "savedata.000")
    if not os.path.exists(save):
        raise AssertionError("no system save was written")
    if os.path.getsize(save) != 1036314:
        raise AssertionError("the system save has %d bytes" % os.path.getsize(save))


def run_case(case, update):
    """One case on its own display and in its own work folder."""
    display = Display()
    work = tempfile.mkdtemp(prefix="vorlinde-e2e-")
    try:
        case(display, update, work)
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


CASES = {"no_data": case_no_data, "second_instance": case_second_instance, "demo": case_demo}

if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[3] not in CASES:
        sys.exit(__doc__)
    GAME = os.path.abspath(sys.argv[1])
    DEMO = os.path.abspath(sys.argv[2])
    run_case(CASES[sys.argv[3]], "--update" in sys.argv)

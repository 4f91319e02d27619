"""The end-to-end harness: a private Xvfb server, the real Vorlinde started in
a copy of the demo game, xdotool acting as a player, screenshots compared with
references and the mixed sound written by SDL's disk driver.

Every step waits for a condition (a window, a matching screenshot, a file, a
sound) with a deadline instead of sleeping a fixed time, so that a machine
under load only makes a case slower, not wrong."""
import array
import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE = os.path.join(HERE, "reference")
# Pixels allowed to differ (anti-aliasing, cursor) before a screenshot fails.
MAX_DIFFERENT_PIXELS = 200
# How long a condition may take on a loaded machine before a case fails.
PATIENCE = 60.0
TITLE = "ヴォルリンデ体験版"
# A spot of the window where no button lies: the pointer rests there so that
# no hover look gets into a screenshot.
REST = (4, 596)
RATE, CHANNELS = 44100, 2
# The lines of the message window, without the click-wait mark.
PAGE_TEXT = "690x120+28+430"


class Settings:
    """Given by the runner: program, demo folder, --update, the work folder."""
    game = demo = work = None
    update = False


def wait_for(condition, what, timeout=PATIENCE, step=0.1):
    deadline = time.time() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.time() >= deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(step)


class Display:
    """One private Xvfb server for a case."""

    def __init__(self):
        read_fd, write_fd = os.pipe()
        # No reset when the last client leaves: a program that connects while
        # the server resets finds no display.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset"],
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
        self.programs = []  # every program started on this display

    def close(self):
        for program in self.programs:
            if program.poll() is None:
                program.kill()
                program.wait()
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

    def wait_window(self, name, timeout=PATIENCE, count=1):
        """The id of a window titled exactly name (the newest, once count of
        them exist). An id counts once it is still there after a pause, so
        that a window living only a moment is not taken."""
        def settled():
            found = self.windows(name)
            if len(found) < count:
                return None
            time.sleep(0.5)
            return found[-1] if self.windows(name)[-1:] == found[-1:] else None
        try:
            return wait_for(settled, "a window titled %r" % name, timeout)
        except AssertionError as failure:
            # Say what the screen shows instead (a box in the window's place, say).
            tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.env,
                                  capture_output=True, text=True, timeout=20).stdout
            titles = re.findall(r'\s+0x[0-9a-f]+ "(.*)": ', tree)
            raise AssertionError("%s; windows now: %s" % (failure, titles)) from None

    def screenshot(self, window, path):
        """window: an id, or a function giving the id now. What the screen shows
        where the window lies: asked for the window itself, import raises it
        and can wait for ever for a visibility event that never comes."""
        for attempt in range(3):
            try:
                crop = "%dx%d+%d+%d" % self.geometry(window() if callable(window) else window)
                subprocess.run(["import", "-window", "root", "-crop", crop, "+repage", path],
                               env=self.env, check=True, timeout=30, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
                return
            except (subprocess.TimeoutExpired, subprocess.CalledProcessError):
                if attempt == 2:
                    raise

    def geometry(self, window):
        """Width, height and the absolute position of the window's upper left corner."""
        info = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True, text=True,
                              timeout=20, check=True).stdout
        field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
        return field("Width"), field("Height"), field("Absolute upper-left X"), field("Absolute upper-left Y")

    def grid(self, x, y, width, height, step):
        """The colours (red, green, blue) of the screen's pixels in the area,
        one every step pixels in each direction, row by row."""
        x11 = _xlib()
        connection = _connect(x11, self)
        try:
            image = x11.XGetImage(connection, x11.XDefaultRootWindow(connection), x, y, width, height,
                                  ALL_PLANES, Z_PIXMAP)
            if not image:
                raise RuntimeError("XGetImage failed")
            try:
                fields = image.contents
                if fields.bits_per_pixel != 32 or fields.byte_order != 0:
                    raise RuntimeError("pixels of %d bits, byte order %d" % (fields.bits_per_pixel,
                                                                             fields.byte_order))
                line = fields.bytes_per_line
                data = ctypes.string_at(fields.data, line * height)
            finally:
                x11.XDestroyImage(image)
        finally:
            x11.XCloseDisplay(connection)
        # Blue, green, red and a spare byte per pixel.
        offsets = (row * line + column * 4 for row in range(0, height, step) for column in range(0, width, step))
        return [(data[o + 2], data[o + 1], data[o]) for o in offsets]

    def press(self, window, key):
        """A real key press (XTEST) into the window, as a player types it."""
        self.xdotool("windowfocus", window)
        self.xdotool("key", key)


def different_pixels(shot, reference, crop=None, masks=()):
    """Pixels that differ between two pictures. Only the crop of both counts
    (leaving out what animates), and the masks (x, y, width, height) are
    painted over in both first (leaving out what changes from run to run,
    such as a save's date). The parts go to the work folder: cases running
    at once share the references."""
    if crop or masks:
        parts = []
        for n, path in enumerate((shot, reference)):
            parts.append(os.path.join(Settings.work, "part%d-%s" % (n, os.path.basename(path))))
            arguments = [path]
            for x, y, w, h in masks:
                arguments += ["-fill", "black", "-draw", "rectangle %d,%d %d,%d" % (x, y, x + w - 1, y + h - 1)]
            if crop:
                arguments += ["-crop", crop, "+repage"]
            subprocess.run(["convert", *arguments, parts[-1]], check=True)
        shot, reference = parts
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "8%", shot, reference, "null:"],
                            capture_output=True, text=True)
    text = result.stderr.strip()
    try:
        return float(text.split()[0]) if text else 0.0
    except ValueError:
        raise AssertionError("screenshot %s has another size than its reference: %s" % (shot, text))


def compare_screenshot(display, window, name, allowed=MAX_DIFFERENT_PIXELS, patience=PATIENCE, crop=None,
                       settle=1.0, masks=()):
    """The window against its reference, taken again until it matches or
    patience runs out. A match counts only when it still holds settle seconds
    later (text types itself out, screens fade in). An update waits for the
    window to stop changing and writes the reference."""
    work = Settings.work
    shot = os.path.join(work, name + ".png")
    reference = os.path.join(REFERENCE, name + ".png")
    if Settings.update or not os.path.exists(reference):
        previous = os.path.join(work, name + ".previous.png")
        display.screenshot(window, previous)
        while True:
            time.sleep(settle)
            display.screenshot(window, shot)
            if different_pixels(shot, previous, crop, masks) == 0:
                break
            shutil.copyfile(shot, previous)
        shutil.copyfile(shot, reference)
        if not Settings.update:
            raise AssertionError("no reference %s: written from this run, check and commit it" % reference)
        return
    deadline = time.time() + patience
    matched = False
    while True:
        display.screenshot(window, shot)
        count = different_pixels(shot, reference, crop, masks)
        if count <= allowed:
            if matched:
                return
            matched = True
            time.sleep(settle)
            continue
        matched = False
        if time.time() >= deadline:
            break
        time.sleep(0.3)
    kept = os.path.join(tempfile.gettempdir(), "vorlinde-e2e-" + name + ".png")
    shutil.copyfile(shot, kept)
    raise AssertionError("screenshot %s differs in %d pixels (kept as %s)" % (name, count, kept))


def expect_exit(process, timeout=PATIENCE):
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        raise AssertionError("the game did not end")


class _Image(ctypes.Structure):
    """The leading fields of an XImage."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _xlib():
    """libX11 with the prototypes of the calls made here."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(_Image)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.POINTER(_Image)]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def _connect(x11, display):
    connection = x11.XOpenDisplay(display.env["DISPLAY"].encode())
    if not connection:
        raise RuntimeError("cannot open the display")
    return connection


def send_close(display, window):
    """The close button as a window manager passes it on: a WM_PROTOCOLS
    client message with WM_DELETE_WINDOW to the window (Xvfb has no manager)."""
    x11 = _xlib()
    connection = _connect(x11, display)
    try:
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.window = int(window, 16)
        event.client.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(connection, event.client.window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


def start_in(display, folder, binary=None, env=None, preexec=None):
    """Starts a program; what it writes goes to a file beside its folder.
    preexec runs in the new process before the program (limits, say)."""
    log = open(folder.rstrip("/") + ".log", "ab")
    program = subprocess.Popen([binary or Settings.game], cwd=folder, env=env or display.env,
                               stdout=log, stderr=subprocess.STDOUT, preexec_fn=preexec)
    log.close()
    program.log = log.name
    display.programs.append(program)
    return program


def describe_stall(program):
    """What a program that shows nothing is doing: the stacks of its threads
    and the end of what it wrote."""
    text = ""
    if program.poll() is None and shutil.which("gdb"):
        text += subprocess.run(["gdb", "-batch", "-nx", "-p", str(program.pid), "-ex", "thread apply all bt 30"],
                               capture_output=True, text=True, timeout=120).stdout
    with open(program.log, errors="replace") as f:
        text += "\n--- output ---\n" + f.read()[-4000:]
    return text


class Game:
    """The demo game in a folder of its own, with a copy of the program, so
    that its saves are this case's own wherever the save folder lies."""

    def __init__(self, display, name="demo-game"):
        self.display = display
        self.folder = os.path.join(Settings.work, name)
        shutil.copytree(Settings.demo, self.folder)
        self.binary = os.path.join(Settings.work, name + "-Vorlinde")
        shutil.copyfile(Settings.game, self.binary)
        os.chmod(self.binary, 0o755)
        self.process = self._window = None

    def start(self, sound=None):
        """Starts the program; with sound, the mixed output goes to that file."""
        env = dict(self.display.env)
        if sound:
            env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=sound)
        self.process = start_in(self.display, self.folder, self.binary, env)
        try:
            self._window = self.display.wait_window(TITLE)
        except AssertionError as failure:
            ended = self.process.poll()
            raise AssertionError("%s; the program %s\n%s"
                                 % (failure, "ended with %d" % ended if ended is not None else "still runs",
                                    describe_stall(self.process))) from None
        return self

    @property
    def window(self):
        """The game's window, found again should it have been made anew."""
        if self._window not in self.display.windows(TITLE):
            self._window = self.display.wait_window(TITLE)
        return self._window

    def save_folder(self):
        """The save folder: beside the program, or in the game folder."""
        for base in (Settings.work, self.folder):
            if os.path.isdir(os.path.join(base, "save")):
                return os.path.join(base, "save")
        return None

    def save_file(self, name):
        folder = self.save_folder()
        return os.path.join(folder, name) if folder else None

    def move(self, x, y):
        self.display.xdotool("mousemove", "--window", self.window, str(x), str(y))

    def click(self, x, y, button=1):
        """A click at x, y; the pointer then goes to rest, but only once the
        game has had time for a frame: the game takes a click where the
        pointer is when its frame runs, not where it was pressed."""
        self.move(x, y)
        self.display.xdotool("click", str(button))
        time.sleep(0.3)
        self.move(*REST)

    def right_click(self):
        self.click(*REST, button=3)

    def wheel(self, up=True):
        self.move(*REST)
        self.display.xdotool("click", "4" if up else "5")

    def pixel(self, x, y):
        """The colour (red, green, blue) the window shows at x, y."""
        shot = os.path.join(Settings.work, "pixel.png")
        self.display.screenshot(lambda: self.window, shot)
        text = subprocess.run(["convert", shot, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                              capture_output=True, text=True, check=True).stdout
        return tuple(int(v) for v in re.search(r"\((\d+),(\d+),(\d+)", text).groups())

    def grid_reader(self, area, step):
        """A function giving the colours of a grid of the window's pixels in
        the area (x, y, width, height), one every step pixels. It reads the
        screen in milliseconds, where a screenshot takes processes and files,
        so a change is seen within a frame or two on a loaded machine too."""
        left, top = self.display.geometry(self.window)[2:]
        x, y, width, height = area
        return lambda: self.display.grid(left + x, top + y, width, height, step)

    def wait_colour(self, x, y, colour, what, tolerance=40):
        wait_for(lambda: max(abs(a - b) for a, b in zip(self.pixel(x, y), colour)) <= tolerance, what)

    def drag(self, start, end, pressed_colour):
        """Holds the left button on start and lets it go at end; each step
        waits until the game shows it (the knob in its pressed colour)."""
        self.move(*start)
        self.display.xdotool("mousedown", "1")
        self.wait_colour(*start, pressed_colour, "the knob to be held")
        steps = 4
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
            time.sleep(0.1)
        self.wait_colour(*end, pressed_colour, "the knob to follow")
        self.display.xdotool("mouseup", "1")
        self.move(*REST)

    def shot(self, name, crop=None):
        """A screenshot of the window (only the crop of it, when given)."""
        path = os.path.join(Settings.work, name + ".png")
        self.display.screenshot(lambda: self.window, path)
        if crop:
            subprocess.run(["convert", path, "-crop", crop, "+repage", path], check=True)
        return path

    def wait_still(self, crop, what="the screen to settle"):
        """Waits until the crop shows the same picture twice, a moment apart."""
        previous = self.shot("still-a", crop)

        def still():
            nonlocal previous
            time.sleep(0.6)
            now = self.shot("still-b", crop)
            if different_pixels(now, previous) == 0:
                return True
            shutil.copyfile(now, previous)
            return False
        wait_for(still, what)

    def advance(self, crop=PAGE_TEXT):
        """Clicks the finished page away and waits until the next one is
        finished: its text differs from the old page's and stands still."""
        self.wait_still(crop, "the page to be finished")
        old = shutil.copyfile(self.shot("old-page", crop), os.path.join(Settings.work, "old-page-kept.png"))
        self.click(400, 300)
        wait_for(lambda: different_pixels(self.shot("new-page", crop), old) > 0, "the next page")
        self.wait_still(crop, "the next page to be finished")

    def key(self, name):
        self.display.press(self.window, name)

    def close_button(self):
        send_close(self.display, self.window)

    def hold_key(self, name, seconds):
        self.display.xdotool("windowfocus", self.window)
        self.display.xdotool("keydown", name)
        time.sleep(seconds)
        self.display.xdotool("keyup", name)

    def expect(self, name, **options):
        compare_screenshot(self.display, lambda: self.window, name, **options)

    def quit(self):
        """Esc and the default button (yes) of the question: the game ends."""
        self.key("Escape")
        question = self.display.wait_window("確認")
        self.display.press(question, "Return")
        expect_exit(self.process)
        self.process = None


class Sound:
    """The disk driver's output: 16-bit signed samples, 44100 Hz stereo,
    written as they are played, so the file's size is the time played."""

    def __init__(self, path):
        self.path = path

    def now(self):
        """The position played so far, in bytes of the file."""
        return os.path.getsize(self.path) if os.path.exists(self.path) else 0

    def wait_played(self, seconds):
        """Waits until that many more seconds have been played; their span."""
        start = self.now()
        end = start + int(seconds * RATE) * CHANNELS * 2
        wait_for(lambda: self.now() >= end, "%.1f s of sound" % seconds, timeout=PATIENCE + seconds)
        return start, end

    def levels(self, start, end, step_seconds):
        """The mean absolute level of each step of the span start..end."""
        samples = array.array("h")
        with open(self.path, "rb") as f:
            f.seek(start)
            samples.frombytes(f.read(end - start)[: (end - start) // 4 * 4])
        step = int(step_seconds * RATE) * CHANNELS
        return [sum(abs(s) for s in samples[i: i + step]) / step for i in range(0, len(samples) - step + 1, step)]

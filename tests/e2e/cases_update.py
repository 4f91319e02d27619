"""The update program: the real `update` beside its package, over a copy of
the demo installed under a registry file of the case's own; what its dialog
and boxes show, what it leaves in the game folder, and how it ends."""
import hashlib
import os
import resource
import shutil
import signal
import stat
import struct
import subprocess

from harness import Game, Settings, compare_screenshot, expect_exit, send_close, start_in, wait_for

DIALOG = "Quillmarsh Updata"
KEY = "HKLM\\SOFTWARE\\KORVEL\\Quillmarsh"
# The dialog's two buttons, in its window.
UPDATE_BUTTON, CANCEL_BUTTON = (81, 59), (247, 59)
# The click-wait mark in the corner animates: page comparisons leave it out.
TEXT_AREA = "700x600+0+0"
# Package files get these times (seconds), one pair a file, so that a time
# taken from the wrong file shows.
PACKAGE_TIMES = [(1500000000 + n * 86400, 1400000000 + n * 86400) for n in range(8)]


class Installation:
    """A copy of the demo as the installed game, the registry file that names
    it (under the case's XDG_CONFIG_HOME), and the update package: a folder
    holding `update` and VORLINDE beside it."""

    def __init__(self, display, tag, installed=True, package="package"):
        self.display = display
        self.game = Game(display, tag + "-game")
        self.package = os.path.join(Settings.work, tag + "-" + package)
        os.makedirs(os.path.join(self.package, "VORLINDE"))
        self.program = os.path.join(self.package, "update")
        shutil.copyfile(os.environ["VORLINDE_UPDATE"], self.program)
        os.chmod(self.program, 0o755)
        self.env = dict(display.env, XDG_CONFIG_HOME=os.path.join(Settings.work, tag + "-config"))
        # Started from a folder of its own: the package is found beside the
        # program, not in the current folder.
        self.elsewhere = os.path.join(Settings.work, tag + "-elsewhere")
        os.makedirs(self.elsewhere)
        if installed:
            self.write_key(self.game.folder)
        self.process = None

    def write_key(self, folder):
        """The installation's key, as the README gives the registry file."""
        values = [("Dir", 1, folder.encode("cp932") + b"\0"), ("CD", 1, b"d:\\\0"),
                  ("InstType", 4, struct.pack("<I", 1))]
        lines = ["K\t" + KEY] + ["V\t%s\t%s\t%d\t%s" % (KEY, name, kind, data.hex()) for name, kind, data in values]
        path = os.path.join(self.env["XDG_CONFIG_HOME"], "vorlinde", "registry")
        os.makedirs(os.path.dirname(path))
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")

    def add(self, name, data=None, copy_of=None, mode=0o644):
        """A file of the package, from bytes or a copy of a file, with a time
        of its own."""
        path = os.path.join(self.package, "VORLINDE", name)
        if copy_of:
            shutil.copyfile(copy_of, path)
        else:
            with open(path, "wb") as f:
                f.write(data)
        os.chmod(path, mode)
        count = len(os.listdir(os.path.dirname(path)))
        os.utime(path, PACKAGE_TIMES[count - 1])
        return path

    def start(self, preexec=None):
        self.process = start_in(self.display, self.elsewhere, self.program, self.env, preexec)
        try:
            return self.display.wait_window(DIALOG)
        except AssertionError as failure:
            with open(self.process.log, errors="replace") as f:
                raise AssertionError("%s; update wrote:\n%s" % (failure, f.read()[-4000:])) from None

    def ended(self):
        """The exit code, once the program has ended."""
        expect_exit(self.process)
        return self.process.returncode

    def click(self, window, spot):
        self.display.xdotool("mousemove", "--window", window, str(spot[0]), str(spot[1]))
        self.display.xdotool("click", "1")


def game_folder(folder):
    """Every entry of the folder below it: a file's bytes (as a digest), mode
    and modification time, a folder's mode."""
    entries = {}
    for base, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(base, name)
            info = os.lstat(path)
            digest = None
            if stat.S_ISREG(info.st_mode):
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
            entries[os.path.relpath(path, folder)] = (digest, info.st_mode, info.st_mtime_ns)
    return entries


def changes(before, after):
    """Names of the entries that differ between two looks at a folder."""
    return sorted(name for name in set(before) | set(after) if before.get(name) != after.get(name))


def answer(display, caption, name):
    """The box titled caption against its reference, then its OK."""
    box = display.wait_window(caption)
    compare_screenshot(display, box, name)
    display.press(box, "Return")
    wait_for(lambda: not display.windows(caption), "the box %r to close" % caption)


def case_update_done(display):
    """Enter in the dialog updates: the package's program, patch archive and
    readme replace or join the installed files with the package's times and
    modes, nothing else of the game changes, the completion box is shown and
    update ends with 0. The game then starts with its new program and shows
    the patched title picture."""
    setup = Installation(display, "done")
    game = setup.game
    readme = os.path.join(game.folder, "readme.txt")
    with open(readme, "w") as f:
        f.write("old notes\n")
    os.chmod(readme, 0o444)  # a read-only old file is replaced as well
    new = {
        "Vorlinde": setup.add("Vorlinde", copy_of=Settings.game, mode=0o755),
        "readme.txt": setup.add("readme.txt", "新しいお知らせ\n".encode("cp932")),
    }
    # The patch archive holds a title picture of its own: the demo's room.
    patch = os.path.join(Settings.work, "grd_2.pac")
    subprocess.run([os.environ["VORLINDE_PACK_TOOL"], "create", patch,
                    "bg_title=" + os.path.join(Settings.demo, "grp", "bg_room.grp")],
                   check=True, stdout=subprocess.DEVNULL)
    new["grd_2.pac"] = setup.add("grd_2.pac", copy_of=patch)
    setup.add("extra.pac", b"not one of the updater's names")
    before = game_folder(game.folder)

    dialog = setup.start()
    compare_screenshot(display, dialog, "update_dialog")
    display.press(dialog, "Return")
    answer(display, "終了", "update_done_box")
    if setup.ended() != 0:
        raise AssertionError("update ended with %d" % setup.process.returncode)

    for name, source in new.items():
        # The times first: a read after the times were set moves the access time on.
        installed = os.path.join(game.folder, name)
        got, want = os.stat(installed), os.stat(source)
        with open(installed, "rb") as f, open(source, "rb") as g:
            if f.read() != g.read():
                raise AssertionError("%s was not replaced by the package's" % name)
        # File times go by 100 ns steps on their way.
        times = lambda info: (info.st_mtime_ns // 100, info.st_atime_ns // 100)
        if times(got) != times(want):
            raise AssertionError("%s has the times %s instead of the package's %s" % (name, times(got), times(want)))
        if stat.S_IMODE(got.st_mode) != stat.S_IMODE(want.st_mode):
            raise AssertionError("%s has the mode %o, the package's %o" % (name, got.st_mode, want.st_mode))
    changed = changes(before, game_folder(game.folder))
    if changed != sorted(new):
        raise AssertionError("the update changed %s, not just %s" % (changed, sorted(new)))

    game.binary = os.path.join(game.folder, "Vorlinde")
    game.start()
    game.expect("updated_first_page", allowed=10, crop=TEXT_AREA)


def limit_file_size():
    """Files this process writes end at 256 KiB: a write beyond fails (with
    SIGXFSZ ignored, as a full disk would fail it)."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 18, 1 << 18))


def large_archive(setup):
    """readme.txt, copied first, and a new Agrd.pac far larger than the limit."""
    setup.add("readme.txt", b"new notes\n")
    agrd = setup.add("Agrd.pac", copy_of=os.path.join(Settings.demo, "Agrd.pac"))
    with open(agrd, "ab") as f:
        f.write(b"patched")


def folder_in_the_way(setup):
    """grd_2.pac, which goes in first, and srp_2.pac, whose place a folder takes."""
    setup.add("grd_2.pac", b"new pictures")
    setup.add("srp_2.pac", b"new scripts")
    os.makedirs(os.path.join(setup.game.folder, "srp_2.pac"))
    with open(os.path.join(setup.game.folder, "srp_2.pac", "inside"), "w") as f:
        f.write("not the updater's\n")


def case_update_failed(display):
    """An update that fails, mid-copy, when a new file cannot take its old
    one's place after others already have, or when the package cannot be
    named: the box says which file or that the package was not found, update
    ends with 1 and the game folder is as it was, byte for byte, times and
    modes too."""
    cases = [("a copy cut short", "package", large_archive, limit_file_size, "update_copy_failed"),
             ("a destination taken by a folder", "package", folder_in_the_way, None, "update_replace_failed"),
             # Code page 932 has no é: the updater cannot name its own folder.
             ("a package folder without a code page 932 name", "paquet-été", large_archive, None,
              "update_package_unnamed")]
    for n, (what, package, prepare, preexec, reference) in enumerate(cases):
        setup = Installation(display, "failed%d" % n, package=package)
        with open(os.path.join(setup.game.folder, "readme.txt"), "w") as f:
            f.write("old notes\n")
        prepare(setup)
        before = game_folder(setup.game.folder)

        dialog = setup.start(preexec)
        display.press(dialog, "Return")
        answer(display, "エラー", reference)
        if setup.ended() != 1:
            raise AssertionError("%s: update ended with %d" % (what, setup.process.returncode))
        changed = changes(before, game_folder(setup.game.folder))
        if changed:
            raise AssertionError("%s: the game folder changed in %s" % (what, changed))


def case_update_not_installed(display):
    """Without the installation's key, a click on アップデート warns that the
    game is not installed and the dialog stays; a click on ｷｬﾝｾﾙ ends update
    with 0, and nothing was copied."""
    setup = Installation(display, "not-installed", installed=False)
    setup.add("readme.txt", b"new notes\n")
    before = game_folder(setup.game.folder)
    dialog = setup.start()
    setup.click(dialog, UPDATE_BUTTON)
    answer(display, "確認", "update_not_installed")
    if setup.process.poll() is not None or dialog not in display.windows(DIALOG):
        raise AssertionError("the dialog did not stay after the warning")
    compare_screenshot(display, dialog, "update_dialog")
    setup.click(dialog, CANCEL_BUTTON)
    if setup.ended() != 0:
        raise AssertionError("update ended with %d" % setup.process.returncode)
    changed = changes(before, game_folder(setup.game.folder))
    if changed:
        raise AssertionError("the game folder changed in %s" % changed)


def case_update_cancelled(display):
    """An installed game and a package, and the dialog cancelled by each of
    its ways: Esc, a click on ｷｬﾝｾﾙ, the close box. update ends with 0
    without a box, and nothing was copied."""
    ways = [("Esc", lambda setup, dialog: display.press(dialog, "Escape")),
            ("ｷｬﾝｾﾙ", lambda setup, dialog: setup.click(dialog, CANCEL_BUTTON)),
            ("the close box", lambda setup, dialog: send_close(display, dialog))]
    for n, (what, cancel) in enumerate(ways):
        setup = Installation(display, "cancelled%d" % n)
        setup.add("readme.txt", b"new notes\n")
        before = game_folder(setup.game.folder)
        dialog = setup.start()
        cancel(setup, dialog)
        if setup.ended() != 0:
            raise AssertionError("%s: update ended with %d" % (what, setup.process.returncode))
        changed = changes(before, game_folder(setup.game.folder))
        if changed:
            raise AssertionError("%s: the game folder changed in %s" % (what, changed))


CASES = {"update_done": case_update_done, "update_failed": case_update_failed,
         "update_not_installed": case_update_not_installed, "update_cancelled": case_update_cancelled}

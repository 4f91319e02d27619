#!/usr/bin/env python3
"""Makes every picture and sound of the demo game and lays them into the game
folder: some loose in their kind's folder, the rest packed into the kind's
archive, as a shipped game holds them.

usage: make_data.py DEMO_SOURCE GAME_FOLDER WORK_FOLDER GRP_TOOL PACK_TOOL MUSIC_TOOL"""
import concurrent.futures
import glob
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "pictures"))

import backlog  # noqa: E402
import config  # noqa: E402
import extras  # noqa: E402
import scene  # noqa: E402
import settings  # noqa: E402
import slots  # noqa: E402
import sounds  # noqa: E402
import window  # noqa: E402


def system_pictures(sections, out):
    yield from window.draw(sections, out)
    yield from settings.draw(sections, out)
    yield from slots.draw(sections, out)
    yield from backlog.draw(sections, out)
    yield from extras.draw(sections, out)


def backgrounds(sections, out):
    return scene.backgrounds(out)


def characters(sections, out):
    yield from scene.characters(out)
    yield from scene.viewer(out)
    yield from scene.indicators(out)


# Where each picture goes: (maker, the loose folder, the archive, the names
# that lie loose). Pictures of kinds 1 and 2 share the picture archives.
PICTURES = [
    (system_pictures, "system", None, None),
    (backgrounds, "grp", "grd.pac", {"bg_room"}),
    (characters, "chr", "Agrd.pac", {"ch_mina_f_smile", "ch_mina_f_surprise", "ch_sou_f_smile",
                                     "ch_sou_f_angry", "ch_gallery_locked", "ch_gallery_partial", "ch_cal_day1",
                                     "ch_cal_day2", "ch_navi_1", "ch_navi_2", "ch_navi_3"}),
]


def run_all(jobs):
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        for _ in pool.map(lambda job: job(), jobs):
            pass


class Folder:
    """The game folder being filled: loose files and archive entries."""

    def __init__(self, game, work):
        self.game, self.work = game, work
        self.archives = {}

    def place(self, name, path, loose_folder, archive, extension):
        """The file as name: loose in loose_folder, or an entry of archive."""
        if archive:
            self.archives.setdefault(archive, []).append("%s=%s" % (name, path))
            return path
        out = os.path.join(self.game, loose_folder, name + extension)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        if os.path.abspath(path) != os.path.abspath(out):
            shutil.copyfile(path, out)
        return out

    def pack(self, pack_tool):
        for archive, entries in self.archives.items():
            subprocess.run([pack_tool, "create", os.path.join(self.game, archive), *entries], check=True,
                           stdout=subprocess.DEVNULL)


def pictures(sections, folder, grp_tool):
    png = os.path.join(folder.work, "png")
    grp = os.path.join(folder.work, "grp")
    os.makedirs(png, exist_ok=True)
    os.makedirs(grp, exist_ok=True)
    made = []
    for maker, loose_folder, archive, loose in PICTURES:
        for canvas, path in maker(sections, png):
            name = os.path.splitext(os.path.basename(path))[0]
            made.append((canvas, path, name, loose_folder, None if loose is None or name in loose else archive))
    run_all([lambda canvas=canvas, path=path: canvas.save(path) for canvas, path, *_ in made])
    jobs = []
    for _, path, name, loose_folder, archive in made:
        out = os.path.join(folder.game, loose_folder, name + ".grp") if not archive else \
            os.path.join(grp, name + ".grp")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        jobs.append(lambda path=path, out=out: subprocess.run([grp_tool, "--full", path, out], check=True))
        folder.place(name, out, loose_folder, archive, ".grp")
    run_all(jobs)


def all_sounds(folder, music_tool, scripts, sections):
    work = os.path.join(folder.work, "sound")
    names = [getattr(sections["GAMESYSTEM"].get("PLAYER_NAME%02d" % (i + 1)), "value", "")
             for i in range(len(sounds.NAME_TOKENS))]
    os.makedirs(work, exist_ok=True)
    for name, path in sounds.music(work, music_tool):
        folder.place(name, path, "mus", "mus.pac" if name == "bgm_01" else None, ".snd")
    placed = []  # (name, WAVE file, loose folder, archive or None)
    for name, path in sounds.voices(work, scripts, names):
        if name in sounds.VOICE_TESTS:  # the settings play them as system sounds
            placed.append((name, path, "sse", "sse.pac"))
        else:
            placed.append((name, path, "voice", None if name.startswith("mina") else "vic.pac"))
    for name, path in sounds.effects(work):
        placed.append((name, path, "se", "se.pac" if name.startswith(("SEH", "se_rain")) else None))
    for name, path in sounds.system_sounds(work):
        placed.append((name, path, "sse", "sse.pac"))
    run_all([lambda path=path: sounds.encode_ogg(path) for _, path, _, archive in placed if archive])
    for name, path, loose_folder, archive in placed:
        if archive:
            folder.place(name, sounds.ogg_path(path), loose_folder, archive, ".ogg")
        else:
            folder.place(name, path, loose_folder, None, ".wav")
    folder.place("op", sounds.movie(work), "movie", None, ".mpg")


def main():
    source, game, work, grp_tool, pack_tool, music_tool = sys.argv[1:7]
    sections = config.read(os.path.join(source, "script", "_system.txt"))
    folder = Folder(game, work)
    pictures(sections, folder, grp_tool)
    all_sounds(folder, music_tool, sorted(glob.glob(os.path.join(source, "script", "*.vsc"))), sections)
    folder.pack(pack_tool)


if __name__ == "__main__":
    main()

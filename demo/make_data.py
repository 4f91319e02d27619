#!/usr/bin/env python3
"""Makes every picture and sound of the demo game and lays them into the game
folder: some loose in their kind's folder, the rest packed into the kind's
archive, as a shipped game holds them.

usage: make_data.py DEMO_SOURCE GAME_FOLDER WORK_FOLDER GRP_TOOL PACK_TOOL"""
import concurrent.futures
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "pictures"))

import config  # noqa: E402
import settings  # noqa: E402
import window  # noqa: E402

# Where each group of pictures goes: a loose folder of its kind or an archive.
PICTURES = [
    (window, "system"),
    (settings, "system"),
]


def run_all(jobs):
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        for result in pool.map(lambda job: job(), jobs):
            pass


def main():
    source, game, work, grp_tool, pack_tool = sys.argv[1:6]
    sections = config.read(os.path.join(source, "script", "_system.txt"))
    png = os.path.join(work, "png")
    os.makedirs(png, exist_ok=True)
    placed = []  # (picture path, destination: folder or archive)
    jobs = []
    for module, destination in PICTURES:
        for canvas, path in module.draw(sections, png):
            jobs.append(lambda canvas=canvas, path=path: canvas.save(path))
            placed.append((path, destination))
    run_all(jobs)

    archives = {}
    encodes = []
    for path, destination in placed:
        name = os.path.splitext(os.path.basename(path))[0]
        if destination.endswith(".pac"):
            out = os.path.join(work, "grp", name + ".grp")
            archives.setdefault(destination, []).append("%s=%s" % (name, out))
        else:
            out = os.path.join(game, destination, name + ".grp")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        encodes.append(lambda path=path, out=out: subprocess.run([grp_tool, "--full", path, out], check=True))
    run_all(encodes)
    for archive, entries in archives.items():
        subprocess.run([pack_tool, "create", os.path.join(game, archive), *entries], check=True,
                       stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""End-to-end cases: the real Vorlinde under Xvfb, driven with xdotool as a
player would, with screenshots, save files and the mixed sound checked.

usage: e2e.py VORLINDE_BINARY DEMO_GAME_FOLDER CASE [--update]
--update writes the screenshots as the new references instead of comparing."""
import os
import shutil
import sys
import tempfile

import cases_auto
import cases_controls
import cases_extras
import cases_keys
import cases_modal
import cases_saves
import cases_scene
import cases_screens
import cases_sounds
import cases_start
import cases_street
import cases_update
import cases_window
from harness import Display, Settings

CASES = {}
for module in (cases_start, cases_screens, cases_scene, cases_saves, cases_extras, cases_controls,
               cases_modal, cases_window, cases_sounds, cases_auto, cases_update, cases_keys, cases_street):
    CASES.update(module.CASES)

if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[3] not in CASES:
        sys.exit(__doc__ + "\ncases: " + " ".join(sorted(CASES)))
    Settings.game = os.path.abspath(sys.argv[1])
    Settings.demo = os.path.abspath(sys.argv[2])
    Settings.update = "--update" in sys.argv
    Settings.work = tempfile.mkdtemp(prefix="vorlinde-e2e-")
    display = Display()
    try:
        CASES[sys.argv[3]](display)
    finally:
        display.close()
        shutil.rmtree(Settings.work, ignore_errors=True)
    print("ok")

"""The demo's sounds packed in its archives, heard as a player hears them: a
system sound of the settings screen and its voice test (sse.pac), an effect
looping on its channel (se.pac) and a character's voice (vic.pac), on a
script of the case's own that plays no music, so that what is heard is only
that sound; and a voiced page after the name dialog, which Enter closed."""
import array
import os
import subprocess
import time

from harness import PAGE_TEXT, Game, Settings, Sound, wait_for

SCRIPT = """0x50 20 u16:1
label start
0x00 0 str:"静かなページです。"
0x30 301 u16:0 u16:100 str:"SEH_E_wind"
0x00 0 str:"風の音が聞こえます。"
0x30 302
0x00 0 str:"静かなページです。"
0x00 2 str:"ソウ,おれはソウ。よろしくな。,sou_001"
0x00 0 str:"おわり。"
0x00 20 u8:0
0x00 2 str:"ソウ,画面を揺らすこともできるぞ！,sou_002"
0x10 1 u8:1 u8:1 str:"start"
"""
SOUND_PAGE, VOICE_TEST = (586, 34), (752, 306)  # the settings' sound page, its first test button
# Louder than this is heard; a silent mix stays at 0.
HEARD = 1000


def peak(sound, start, end):
    samples = array.array("h")
    with open(sound.path, "rb") as f:
        f.seek(start)
        samples.frombytes(f.read(end - start)[: (end - start) // 4 * 4])
    return max((abs(s) for s in samples), default=0)


def case_archived_sounds(display):
    game = Game(display, "sound-game")
    source = os.path.join(game.folder, "sounds.vsc")
    with open(source, "w", encoding="utf-8") as f:
        f.write(SCRIPT)
    subprocess.run([os.environ["VORLINDE_SCRIPT_TOOL"], "compile", source,
                    os.path.join(game.folder, "script", "start.sct")], check=True, stdout=subprocess.DEVNULL)
    path = os.path.join(Settings.work, "sound.raw")
    game.start(sound=path)
    sound = Sound(path)
    game.wait_still(PAGE_TEXT)
    quiet = peak(sound, *sound.wait_played(0.5))
    if quiet >= HEARD:
        raise AssertionError("the quiet page is not quiet: peak %d" % quiet)

    # Each step as the player takes it, and the sound it must make.
    # Each step as the player takes it, the sound it must make, and what
    # brings the game back to quiet after it.
    steps = [("the settings screen's opening sound (sse.pac)", game.right_click, lambda: game.click(*SOUND_PAGE)),
             ("the settings' test of Mina's voice (sse.pac)", lambda: game.click(*VOICE_TEST), game.right_click),
             ("the wind on its effect channel (se.pac)", game.advance, game.advance),
             ("Sou's voice (vic.pac)", game.advance, None)]
    for what, act, after in steps:
        start = sound.now()
        act()
        heard = peak(sound, start, sound.wait_played(1.0)[1])
        print("%s: peak %d" % (what, heard))
        if heard < HEARD:
            raise AssertionError("%s is not heard: peak %d" % (what, heard))
        if after:
            after()
            game.wait_still(PAGE_TEXT)
            sound.wait_played(0.5)

    # The hero's name confirmed with Enter: that Enter is the dialog's, so the
    # voiced page after it is not clicked on (its voice cut) by it.
    game.advance()
    game.click(400, 300)
    game.display.press(game.display.wait_window("名前の入力"), "Return")
    wait_for(lambda: not game.display.windows("名前の入力"), "the name dialog to close")
    time.sleep(0.3)
    heard = peak(sound, *sound.wait_played(1.0))
    print("Sou's voice after the name dialog: peak %d" % heard)
    if heard < HEARD:
        raise AssertionError("the voice after the name dialog is cut: peak %d" % heard)
    game.quit()


CASES = {"archived_sounds": case_archived_sounds}

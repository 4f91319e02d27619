#!/usr/bin/env python3
"""End-to-end case of a voiced page: the real Vorlinde under Xvfb with SDL's
disk audio driver, on a game folder made here from the demo's pictures, a
script compiled with the data kit and a voice written as a WAVE file. The
voice is heard while its page is up and not after it ended; the transition
that follows the page empties the message window.

usage: voice_e2e.py VORLINDE_BINARY DEMO_GAME_FOLDER VORLINDE_SCRIPT_TOOL
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SCRIPT = """0x50 20 u16:1
label start
0x00 2 str:"案内人,声のあるページです。,v_hello"
0x20 2 u16:1 str:"bu"                  # a blue background through a fade
0x50 60                                # wait for a click
0x10 1 u8:1 u8:1 str:"start"
"""
VOICE_RATE = 22050   # mono, resampled by the mixer
VOICE_SECONDS = 4.0
TONE = 440
MIX_RATE = 44100     # what the game's audio device takes: 16-bit stereo
# Inside the message window (20, 420, 760 x 160), clear of its light frame and
# of the click-wait mark: where the speaker and the text lines are drawn.
TEXT_AREA = (30, 428, 670, 140)
# The click-wait mark, drawn once the page is complete.
CLICK_WAIT_AREA = (744, 548, 24, 24)


def write_voice(path):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(VOICE_RATE)
        frames = int(VOICE_RATE * VOICE_SECONDS)
        out.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * TONE * i / VOICE_RATE)))
                                 for i in range(frames)))


def make_game(work, demo, script_tool):
    folder = os.path.join(work, "voice-game")
    shutil.copytree(demo, folder)
    source = os.path.join(work, "start.vsc")
    with open(source, "w", encoding="utf-8") as out:
        out.write(SCRIPT)
    subprocess.run([script_tool, "compile", source, os.path.join(folder, "script", "start.sct")], check=True)
    os.makedirs(os.path.join(folder, "voice"), exist_ok=True)
    write_voice(os.path.join(folder, "voice", "v_hello.wav"))
    return folder


def text_ink(display, window, work, area=TEXT_AREA):
    """Light pixels (text, white or read colour) in an area of the window."""
    shot = os.path.join(work, "shot.png")
    display.screenshot(window, shot)
    x, y, w, h = area
    raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "rgb:-"],
                         check=True, capture_output=True).stdout
    return sum(1 for i in range(0, len(raw) - 2, 3) if raw[i] > 190 and raw[i + 1] > 190 and raw[i + 2] > 190)


def pixel(display, window, work, x, y):
    shot = os.path.join(work, "shot.png")
    display.screenshot(window, shot)
    raw = subprocess.run(["convert", shot, "-crop", "1x1+%d+%d" % (x, y), "+repage", "rgb:-"],
                         check=True, capture_output=True).stdout
    return tuple(raw[:3])


def wait_for(condition, what, timeout=30.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def listen(path, seconds):
    """Left-channel samples of the next seconds that the game plays into the
    disk audio file (which it writes at the pace of playback)."""
    start = os.path.getsize(path)
    start -= start % 4
    wanted = int(seconds * MIX_RATE) * 4
    wait_for(lambda: os.path.getsize(path) - start >= wanted, "%.1f s of audio" % seconds, timeout=20.0)
    with open(path, "rb") as f:
        f.seek(start)
        data = f.read(wanted)
    return [struct.unpack_from("<h", data, i)[0] for i in range(0, len(data), 4)]


def describe(samples):
    """(peak, frequency in Hz from the zero crossings) of a stretch of samples."""
    peak = max((abs(s) for s in samples), default=0)
    crossings = sum(1 for a, b in zip(samples, samples[1:]) if (a < 0) != (b < 0))
    return peak, crossings * MIX_RATE / 2.0 / max(len(samples), 1)


def expect_tone(samples, when):
    peak, frequency = describe(samples)
    if peak < 3000 or abs(frequency - TONE) > TONE * 0.1:
        raise AssertionError("%s: no voice heard (%d samples, peak %d, %.0f Hz)" % (when, len(samples), peak,
                                                                                   frequency))


def expect_silence(samples, when):
    peak, _ = describe(samples)
    if peak > 64:
        raise AssertionError("%s: not silent (%d samples, peak %d)" % (when, len(samples), peak))


def heard_while_page_up(display, window, work, audio):
    """Waits for the voiced page, then listens to what plays from then on."""
    wait_for(lambda: text_ink(display, window, work) > 50, "the voiced page")
    expect_tone(listen(audio, 0.3), "while the voiced page is up")


def case_voiced_page(display, work, binary, demo, script_tool):
    folder = make_game(work, demo, script_tool)
    audio = os.path.join(work, "audio.raw")
    display.env["SDL_AUDIODRIVER"] = "disk"
    display.env["SDL_DISKAUDIOFILE"] = audio
    # A copy of the program, so that its save folder is this case's own.
    program = os.path.join(work, "Vorlinde")
    shutil.copyfile(binary, program)
    os.chmod(program, 0o755)
    game = harness.start_in(display, folder, program)
    try:
        window = display.wait_window("ヴォルリンデ体験版", timeout=60.0)
    except AssertionError:
        ended = game.poll()
        game.kill()
        raise AssertionError("no game window (exit status %s): %s" % (ended, game.communicate()[1][-2000:]))
    heard_while_page_up(display, window, work, audio)

    # Once the page is complete a click advances it, the background changes
    # through a transition and the script waits with the window still shown.
    wait_for(lambda: text_ink(display, window, work, CLICK_WAIT_AREA) > 10, "the complete page")
    display.xdotool("mousemove", "--window", window, "400", "300")
    display.xdotool("click", "1")
    wait_for(lambda: pixel(display, window, work, 400, 200) == (0, 0, 255), "the blue background")
    ink = text_ink(display, window, work)
    if ink != 0:
        raise AssertionError("the old page stays in the message window after the transition (%d pixels)" % ink)

    # Once the voice has ended the game is silent.
    listen(audio, VOICE_SECONDS)
    expect_silence(listen(audio, 0.3), "after the voice ended")

    # The next click runs the script from its start: the page and its voice again.
    display.xdotool("click", "1")
    heard_while_page_up(display, window, work, audio)

    display.press(window, "Escape")
    question = display.wait_window("確認")
    display.press(question, "Return")
    harness.expect_exit(game)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    display = harness.Display()
    work = tempfile.mkdtemp(prefix="vorlinde-e2e-voice-")
    try:
        case_voiced_page(display, work, os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]),
                         os.path.abspath(sys.argv[3]))
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)
    print("ok")

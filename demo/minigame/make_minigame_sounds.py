#!/usr/bin/env python3
"""Makes the demo minigame's sounds as WAVE files: its effect sounds
MG_SE_001..018, 022 and 023 (short tones and chirps), its music mg_bgm (a
looping melody of eight bars, in the music stream's own format: the stream
plays every WAVE as 44100 Hz 16-bit stereo, whatever its header says) and the opponent's voices, spoken by espeak-ng
when it is installed (a hum of the line's length otherwise).

usage: make_minigame_sounds.py OUTPUT_FOLDER
Writes OUTPUT/se/*.wav, OUTPUT/mus/mg_bgm.wav and OUTPUT/voice/*.wav.
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import wave

RATE = 22050
MUSIC_RATE = 44100
OUT = sys.argv[1]

# Effect sounds: (first frequency, last frequency, milliseconds).
EFFECTS = {
    1: (900, 700, 60), 2: (500, 900, 120), 3: (1200, 1200, 30), 4: (700, 1000, 90),
    5: (1100, 1100, 30), 6: (600, 400, 120), 7: (500, 250, 250), 8: (1300, 1300, 30),
    9: (800, 1200, 120), 10: (300, 200, 300), 11: (700, 1400, 300), 12: (400, 150, 900),
    13: (600, 1500, 900), 14: (900, 300, 500), 15: (500, 1000, 1200), 16: (600, 1800, 1500),
    17: (300, 100, 1200), 18: (200, 2000, 600), 22: (1000, 2000, 400), 23: (300, 1200, 1400),
}

# The opponent's lines: file name and text (the same as in _mg_sys).
VOICES = {
    "mg_v_start": "さあ、勝負しましょう。",
    "mg_v_ok": "ふふ、いいカードでしょう？",
    "mg_v_ng": "うーん、どうかしら。",
    "mg_v_lose": "わたしの勝ちね。",
    "mg_v_win": "まいったわ。",
    "mg_v_wow": "そんな手があったなんて！",
}


def write(path, samples, rate=RATE, channels=1):
    """A WAVE of 16-bit samples; with two channels each sample goes to both."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s)))) * channels for s in samples))


def chirp(first, last, milliseconds, volume=9000, rate=RATE):
    count = rate * milliseconds // 1000
    phase = 0.0
    samples = []
    for i in range(count):
        frequency = first + (last - first) * i / max(count - 1, 1)
        phase += 2 * math.pi * frequency / rate
        envelope = min(1.0, i / 100.0, (count - i) / 400.0)
        samples.append(volume * envelope * math.sin(phase))
    return samples


def melody():
    notes = [523, 659, 784, 659, 587, 698, 880, 698, 523, 659, 784, 1047, 988, 784, 659, 587]
    samples = []
    for note in notes * 2:
        samples += chirp(note, note, 250, 5000, MUSIC_RATE)
    return samples


def speak(name, words):
    path = os.path.join(OUT, "voice", name + ".wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    speaker = shutil.which("espeak-ng")
    if speaker and subprocess.run([speaker, "-v", "ja", "-w", path, words]).returncode == 0:
        return
    write(path, chirp(220, 180, 120 * len(words), 4000))


for number, (first, last, milliseconds) in EFFECTS.items():
    write(os.path.join(OUT, "se", "MG_SE_%03d.wav" % number), chirp(first, last, milliseconds))
write(os.path.join(OUT, "mus", "mg_bgm.wav"), melody(), MUSIC_RATE, 2)
for name, words in VOICES.items():
    speak(name, words)

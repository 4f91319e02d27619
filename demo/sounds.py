"""The demo's sounds: music written as WAVE by a small synthesizer (the
looping-PCM writer turns it into the game's music file), voices spoken by
espeak-ng from the lines of the scripts, effects made with sox, the system
sounds as short tones, and the movie made with ffmpeg."""
import math
import os
import re
import struct
import subprocess
import wave

RATE = 44100
# Speakers by the voice-file prefix (the CHARACTER section's prefixes).
SPEAKERS = {"mina": ["-v", "ja+f3", "-p", "70", "-s", "150"],
            "sou": ["-v", "ja+m3", "-p", "35", "-s", "140"],
            "sse_99": ["-v", "ja+f2", "-p", "55", "-s", "150"]}
VOICE_TESTS = {"sse_990": "ミナの声の大きさです。", "sse_991": "ソウの声の大きさです。",
               "sse_992": "そのほかの声の大きさです。"}
NOTES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def frequency(note):
    """"A4" -> 440 Hz; "r" is a rest."""
    if note == "r":
        return 0.0
    return 440.0 * 2 ** ((NOTES[note[0]] + (1 if "#" in note else 0) + 12 * (int(note[-1]) - 4)) / 12)


def write_wave(path, frames, channels=2, rate=RATE):
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)


def synth(melody, bass, beat):
    """Stereo 16-bit frames: a soft lead (left of centre) over a bass line."""
    total = int(len(melody) * beat * RATE)
    frames = bytearray()
    for i in range(total):
        t = i / RATE
        step = int(t / beat)
        within = t - step * beat
        lead = frequency(melody[step])
        low = frequency(bass[(step // 2) % len(bass)])
        envelope = math.exp(-3.0 * within)
        a = 0.28 * envelope * math.sin(2 * math.pi * lead * t) if lead else 0.0
        a += 0.08 * envelope * math.sin(4 * math.pi * lead * t) if lead else 0.0
        b = 0.18 * math.sin(2 * math.pi * low * t) * (0.6 + 0.4 * math.exp(-2.0 * (t % (2 * beat))))
        left, right = a * 0.8 + b, a * 0.5 + b
        frames += struct.pack("<hh", int(left * 32767), int(right * 32767))
    return bytes(frames)


# Each piece: an introduction played once, then the part that loops.
MUSIC = {
    "bgm_01": (["E4", "G4", "A4", "r"], ["A3", "A3"],
               ["C5", "B4", "A4", "E4", "F4", "E4", "D4", "r", "E4", "A4", "B4", "C5"],
               ["F3", "G3", "A3", "E3", "F3", "E3"], 0.25),
    "bgm_02": (["C5", "r"], ["C3"],
               ["G4", "E4", "C4", "E4", "A4", "F4", "D4", "F4"], ["C3", "A2", "F2", "G2"], 0.25),
}


def music(work, music_tool):
    """(name, .snd path) of each piece."""
    for name, (intro, intro_bass, loop, loop_bass, beat) in MUSIC.items():
        first = synth(intro, intro_bass, beat)
        source = os.path.join(work, name + ".wav")
        write_wave(source, first + synth(loop, loop_bass, beat))
        out = os.path.join(work, name + ".snd")
        subprocess.run([music_tool, source, out, str(len(first) // 4)], check=True)
        yield name, out


NAME_TOKENS = "αβγδε"  # ＄α .. ＄ε stand for the names 0 to 4


def spoken_lines(script_paths, default_names):
    """(voice name, text) of every voiced line in the scripts: text records
    whose last field names a voice. A line that speaks a name is recorded
    twice: with the default names, and as the voice + "x" without them, which
    the game plays once the player has chosen a name of their own."""
    for path in script_paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                match = re.match(r'\s*0x00\s+[1-7]\s+str:"(.*)"', line)
                if not match:
                    continue
                fields = match.group(1).split(",")
                code = int(line.split()[1])
                text, voice = (fields[0], fields[1]) if code == 1 else (fields[1], fields[2]) \
                    if len(fields) > 2 else (None, None)
                if voice:
                    text = text.replace("\\n", "")
                    token = "＄([%s])" % NAME_TOKENS
                    named = re.sub(token, lambda m: default_names[NAME_TOKENS.index(m.group(1))], text)
                    yield voice.strip(), named
                    if re.search(token, text):
                        yield voice.strip() + "x", re.sub(token, "", text)


def voices(work, script_paths, default_names):
    lines = dict(spoken_lines(script_paths, default_names))
    lines.update(VOICE_TESTS)
    for name, text in sorted(lines.items()):
        speaker = next(v for prefix, v in SPEAKERS.items() if name.startswith(prefix))
        out = os.path.join(work, name + ".wav")
        subprocess.run(["espeak-ng", *speaker, "-w", out, text], check=True)
        yield name, out


# Effects by name: sox's synthesizer. Names starting with SEH_x belong to an
# effect category that the settings can switch off (channels 3 and 4).
EFFECTS = {
    "se_chime": ["synth", "1.2", "pluck", "C5", "pluck", "E5", "fade", "0", "1.2", "0.9"],
    "se_door": ["synth", "0.35", "brownnoise", "lowpass", "400", "fade", "0.01", "0.35", "0.25"],
    "SEH_E_wind": ["synth", "3", "pinknoise", "lowpass", "900", "tremolo", "0.5", "40",
                   "fade", "0.4", "3", "0.6", "vol", "0.5"],
    "SEH_F_st1": ["synth", "0.12", "brownnoise", "lowpass", "300", "fade", "0", "0.12", "0.1"],
    "SEH_F_st2": ["synth", "0.16", "brownnoise", "lowpass", "500", "fade", "0", "0.16", "0.12"],
    "SEH_F_st3": ["synth", "0.1", "brownnoise", "lowpass", "250", "fade", "0", "0.1", "0.08"],
    "SEH_K_thunder": ["synth", "2", "brownnoise", "lowpass", "200", "fade", "0", "2", "1.8", "vol", "0.8"],
    # A creaking door, a rustle of clothes and a sigh: one each for the
    # settings' 物音, 足音/その他 and 声の効果 switches. Each under a second.
    "SEH_I_door": ["synth", "0.7", "sawtooth", "170-120", "lowpass", "700", "tremolo", "14", "70",
                   "fade", "0.05", "0.7", "0.25", "vol", "0.6"],
    "SEH_P_rustle": ["synth", "0.5", "whitenoise", "bandpass", "2500", "1500", "tremolo", "8", "80",
                     "fade", "0.08", "0.5", "0.25"],
    "SEH_V_sigh": ["synth", "0.9", "pinknoise", "bandpass", "700", "500", "fade", "t", "0.2", "0.9", "0.6",
                   "vol", "1.6"],
    "se_rain": ["synth", "4", "whitenoise", "lowpass", "3000", "highpass", "500", "vol", "0.3"],
}


def effects(work):
    for name, arguments in EFFECTS.items():
        out = os.path.join(work, name + ".wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-b", "16", "-c", "2", out, *arguments], check=True)
        yield name, out


def tone(path, notes, length):
    """A short tone (frequencies in turn, each length seconds), mono 22050 Hz."""
    rate = 22050
    frames = bytearray()
    for f in notes:
        n = int(length * rate)
        for i in range(n):
            frames += struct.pack("<h", int(9000 * math.exp(-6 * i / n) * math.sin(2 * math.pi * f * i / rate)))
    write_wave(path, bytes(frames), channels=1, rate=rate)
    return path


# The system sounds the screens play: hover and click of each button kind,
# opening and closing of the settings, save and load screens.
SYSTEM_SOUNDS = {
    "sse_001": ([1800], 0.03), "sse_002": ([1200, 1600], 0.05),
    "sse_011": ([660, 880], 0.08), "sse_012": ([880, 660], 0.08),
    "sse_021": ([520, 780], 0.08), "sse_022": ([780, 520], 0.08),
    "sse_031": ([600, 900], 0.08), "sse_032": ([900, 600], 0.08),
    "sse_041": ([1500], 0.03), "sse_042": ([1000, 1400], 0.05),
    "sse_051": ([1700], 0.03), "sse_052": ([1100, 1650], 0.06),
    "sse_061": ([1600], 0.03), "sse_062": ([1300, 1700], 0.05),
}


def system_sounds(work):
    for name, (notes, length) in SYSTEM_SOUNDS.items():
        yield name, tone(os.path.join(work, name + ".wav"), notes, length)


def ogg_path(path):
    return os.path.splitext(path)[0] + ".ogg"


def encode_ogg(path):
    """The sound as Ogg Vorbis beside it: voices, effects and system sounds
    inside an archive are read as Ogg Vorbis, loose ones as WAVE."""
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", path, "-c:a", "libvorbis", "-q:a", "5", ogg_path(path)],
                   check=True)


def movie(work):
    """A four-second movie: a zoom into the Mandelbrot set with a tone."""
    out = os.path.join(work, "op.mpg")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "mandelbrot=s=640x480:r=25:start_scale=3:end_scale=0.3", "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=44100", "-t", "4", "-c:v", "mpeg1video", "-q:v", "8",
                    "-c:a", "mp2", "-b:a", "96k", out], check=True)
    return out

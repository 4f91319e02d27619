#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora, one folder per target, with the data
kit (pack, grp, script and music tools) and the media seed program.

usage: make_seeds.py OUT TOOLS_FOLDER DEMO_SCRIPT_FOLDER MEDIA_SEEDS_PROGRAM
"""
import os
import struct
import subprocess
import sys
import zlib

out, tools, demo, media = sys.argv[1:5]


def folder(target):
    path = os.path.join(out, target)
    os.makedirs(path, exist_ok=True)
    return path


def put(target, name, data):
    with open(os.path.join(folder(target), name), "wb") as f:
        f.write(data)
    return os.path.join(folder(target), name)


def tool(name, *args):
    subprocess.run([os.path.join(tools, name)] + list(args), check=True, stdout=subprocess.DEVNULL)


def png(width, height, colour_type, rows, interlace=0, palette=None):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    depth = 8
    body = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    data = b"".join(b"\0" + r for r in rows)
    parts = [b"\x89PNG\r\n\x1a\n", chunk(b"IHDR", body)]
    if palette:
        parts.append(chunk(b"PLTE", palette))
        parts.append(chunk(b"tRNS", b"\x80"))
    parts += [chunk(b"IDAT", zlib.compress(data)), chunk(b"IEND", b"")]
    return b"".join(parts)


def bmp(width, height, bits, pixels, palette=b"", compression=0, masks=b"", file_header=True):
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 0, 0,
                       len(palette) // 4, 0)
    body = info + masks + palette + pixels
    if not file_header:
        return body
    return b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 14 + len(info) + len(masks) + len(palette)) + body


def tga(kind, width, height, bits, descriptor, pixels):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, kind, 0, 0, 0, 0, 0, width, height, bits, descriptor) + pixels


def dds(width, height, flags, fourcc, bits, masks, pixels):
    header = b"DDS " + struct.pack("<7I", 124, 0x1007, height, width, 0, 0, 1) + bytes(44)
    header += struct.pack("<8I", 32, flags, fourcc, bits, *masks)
    header += struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    return header + pixels


def wave(channels, rate, bits, samples, tag=1):
    block = channels * bits // 8
    return (b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVE" + b"fmt " +
            struct.pack("<IHHIIHH", 16, tag, channels, rate, rate * block, block, bits) +
            b"data" + struct.pack("<I", len(samples)) + samples)


def registry(entries):
    return "".join(e + "\n" for e in entries).encode("cp932")


rgba = [bytes([255, 0, 0, 255, 0, 255, 0, 128]), bytes([0, 0, 255, 0, 30, 20, 10, 255])]
rgb = [bytes([1, 2, 3, 4, 5, 6, 7, 8, 9])]

# Pictures of the Direct3D stand-in.
put("picture_png", "rgba.png", png(2, 2, 6, rgba))
put("picture_png", "rgb.png", png(3, 1, 2, rgb))
put("picture_png", "grey_interlaced.png", png(5, 5, 0, [bytes(range(i, i + 5)) for i in range(5)], interlace=1))
put("picture_png", "palette.png", png(2, 1, 3, [bytes([0, 1])], palette=bytes([255, 0, 0, 0, 0, 255])))
put("picture_bmp", "rgb24.bmp", bmp(2, 2, 24, bytes([1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0])))
put("picture_bmp", "top_down32.bmp", bmp(2, -1, 32, bytes(range(1, 9))))
put("picture_bmp", "palette8.dib", bmp(3, 1, 8, bytes([1, 0, 1, 0]), palette=bytes([10, 20, 30, 0, 40, 50, 60, 0]),
                                        file_header=False))
put("picture_bmp", "palette4.bmp", bmp(3, 1, 4, bytes([0x10, 0x20, 0, 0]), palette=bytes(range(12))))
put("picture_bmp", "mono.bmp", bmp(9, 1, 1, bytes([0xA5, 0x80, 0, 0]), palette=bytes([0, 0, 0, 0, 255, 255, 255, 0])))
put("picture_bmp", "rgb565.bmp", bmp(2, 1, 16, bytes([0x1F, 0xF8, 0xE0, 0x07]), compression=3,
                                     masks=struct.pack("<3I", 0xF800, 0x07E0, 0x001F)))
put("picture_bmp", "rgb555.dib", bmp(2, 1, 16, bytes([0x1F, 0x7C, 0xE0, 0x03]), file_header=False))
put("picture_tga", "plain.tga", tga(2, 2, 2, 24, 0, bytes(range(12))))
put("picture_tga", "rle.tga", tga(10, 3, 1, 32, 0x28, bytes([0x81, 1, 2, 3, 4, 0x80, 5, 6, 7, 8])))
put("picture_tga", "top_right.tga", tga(2, 2, 1, 32, 0x38, bytes(range(8))))
put("picture_dds", "argb.dds", dds(2, 1, 0x41, 0, 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), bytes(range(8))))
put("picture_dds", "rgb565.dds", dds(2, 2, 0x40, 0, 16, (0xF800, 0x07E0, 0x1F, 0), bytes(range(8))))
put("picture_dds", "rgb24.dds", dds(1, 2, 0x40, 0, 24, (0xFF0000, 0xFF00, 0xFF, 0), bytes(range(6))))
for name, block in (("DXT1", 8), ("DXT3", 16), ("DXT5", 16)):
    put("picture_dds", name.lower() + ".dds",
        dds(5, 3, 0x4, struct.unpack("<I", name.encode())[0], 0, (0, 0, 0, 0), bytes(range(block * 4))))
subprocess.run([media, folder("picture_jpeg"), folder("ogg_vorbis")], check=True)

# System pictures, through the GRP encoder.
pngs = os.path.join(out, os.pardir, "grp_sources")
os.makedirs(pngs, exist_ok=True)
for name, data in (("rgba", png(2, 2, 6, rgba)), ("rgb", png(3, 1, 2, rgb)),
                   ("band", png(6, 4, 6, [bytes([0, 0, 0, 0] * 2 + [9, 8, 7, 255] * 3 + [0, 0, 0, 0]) for _ in range(4)]))):
    source = os.path.join(pngs, name + ".png")
    with open(source, "wb") as f:
        f.write(data)
    for options in ([], ["--opaque"], ["--alpha", "--bottom-up"], ["--full"]):
        tool("vorlinde-grp", *options, source, os.path.join(folder("grp"), name + "".join(options) + ".grp"))

# Sounds.
samples = struct.pack("<16h", *range(-8000, 8000, 1000))
put("wave", "stereo16.wav", wave(2, 44100, 16, samples))
put("wave", "mono8.wav", wave(1, 22050, 8, bytes(range(0, 256, 16))))
source = put("wave", "music.wav", wave(2, 44100, 16, samples * 4))
tool("vorlinde-music", source, os.path.join(folder("looping_pcm"), "loop0.snd"))
tool("vorlinde-music", source, os.path.join(folder("looping_pcm"), "loop7.snd"), "7")
tool("vorlinde-music", source, os.path.join(folder("looping_pcm"), "loop15.snd"), "15")

# Configuration files, name lists, file macros.
def shift_jis_lines(path):
    """A text file of the demo as the game reads it: Shift-JIS with CR LF."""
    with open(path, encoding="utf-8") as f:
        return f.read().replace("\n", "\r\n").encode("cp932")


put("config", "_system.txt", shift_jis_lines(os.path.join(demo, "_system.txt")))
put("system_config", "_system.txt", shift_jis_lines(os.path.join(demo, "_system.txt")))
put("config", "small.txt", b"[SAVE]\r\nSAVE_PAGE_MAX = 3\r\nSAVE_COUNT_MAX=4\r\n[COLOR]\r\nC = FF00ff\r\n")
put("name_lists", "_var.txt", "[HCG]\r\ncg01\r\ncg02\r\nＣＧ３\r\n[END]\r\n[HSC]\r\nsc01\r\n".encode("cp932"))
put("file_macros", "_filemacro.txt",
    b"[FILEMACRO]\r\nfm_a = bg01/ch01/ch02\r\nFM_TITLE=title\r\n[END]\r\nfm_late = x\r\n")

# Archives and scripts, through the packer and the script compiler.
tool("vorlinde-script", "compile", os.path.join(demo, "start.vsc"), os.path.join(folder("script"), "start.sct"))
members = [("start", os.path.join(folder("script"), "start.sct")), ("_system", os.path.join(folder("config"), "small.txt")),
           ("b", os.path.join(folder("wave"), "mono8.wav"))]
tool("vorlinde-pack", "create", os.path.join(folder("pac_index"), "data.pac"), *["%s=%s" % m for m in members])
tool("vorlinde-pack", "create", os.path.join(folder("pac_index"), "one.pac"), "START=" + members[0][1])

# Scripts run by the game: the demo's, as the target's list of records
# (group index, code, payload length, payload; payloads cut to 255 bytes).
def run_records(compiled):
    count = struct.unpack_from("<I", compiled)[0]
    at, out = 4, b""
    for _ in range(count):
        length, group, code = struct.unpack_from("<HHH", compiled, at)
        payload = bytes(((b >> 3) | (b << 5)) & 0xFF for b in compiled[at + 6:at + 2 + length])[:255]
        out += struct.pack("<BHB", group // 16, code, len(payload)) + payload
        at += 2 + length
    return out


for name, source in (("start", os.path.join(demo, "start.vsc")), ("scene1", os.path.join(demo, "scene1.vsc")),
                     ("minigame", os.path.join(demo, os.pardir, "minigame", "minigame.vsc"))):
    compiled = os.path.join(out, os.pardir, name + ".sct")
    tool("vorlinde-script", "compile", source, compiled)
    with open(compiled, "rb") as f:
        put("script_run", name, run_records(f.read()))


# The minigame's and the character viewer's settings, as the demo has them.
put("minigame", "_mg_sys.txt", shift_jis_lines(os.path.join(demo, os.pardir, "minigame", "_mg_sys.txt")))
put("chara_view", "_charaview.txt", shift_jis_lines(os.path.join(demo, "_charaview.txt")))

# Movies: tiny ones in a few containers, with and without sound.
for name, sound, options in (("mjpeg.avi", True, ["-c:v", "mjpeg", "-q:v", "31", "-c:a", "pcm_u8"]),
                             ("mpeg1.mpg", True, ["-c:v", "mpeg1video", "-c:a", "mp2", "-b:a", "32k"]),
                             ("silent.mp4", False, ["-c:v", "mpeg4"])):
    inputs = ["-f", "lavfi", "-i", "testsrc=size=16x16:rate=25:duration=0.12"]
    if sound:
        inputs += ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=0.12"]
    subprocess.run(["ffmpeg", "-v", "error", "-y"] + inputs + options + ["-shortest", os.path.join(folder("movie"), name)],
                   check=True)

# Saves: the input is a patch list over a save the game wrote (empty: that save).
for target in ("system_save", "slot_save"):
    put(target, "unchanged", b"")
    put(target, "names", struct.pack("<IB", 40, 4) + b"abcd" + struct.pack("<IB", 1000, 2) + b"\xff\xff")
put("thumbnail", "small.bmp", bmp(2, 2, 24, bytes(16)))
put("thumbnail", "thumb.bmp", bmp(96, 72, 24, bytes(96 * 3 * 72)))

# The registry, as the updater's installation key and as any other keys.
key = "HKLM\\SOFTWARE\\KORVEL\\Quillmarsh"
install = registry(["K\t" + key, "V\t%s\tDir\t1\t%s" % (key, b"/tmp\0".hex()),
                    "V\t%s\tCD\t1\t%s" % (key, b"/media/cd\0".hex()), "V\t%s\tInstType\t4\t01000000" % key])
for target in ("registry", "updater_install"):
    put(target, "install", install)
    put(target, "user", registry(["K\tHKCU\\Software\\A", "V\tHKCU\\Software\\A\tN\t3\t0102"]))

# The load screen: a style and size byte, then the heads of slot saves 1-4
# (date fields and two 64-byte texts).
def summary(date, first, second):
    return struct.pack("<8H", *date) + first.ljust(64, b"\0")[:64] + second.ljust(64, b"\0")[:64]
day = (2026, 12, 6, 19, 13, 5, 9, 250)
put("slot_screen", "one", bytes([12 << 1]) + summary(day, "第一話".encode("cp932"), b" A"))
put("slot_screen", "four", bytes([20 << 1 | 1]) + b"".join(
    summary(day, ("章%d" % i).encode("cp932"), "あいう".encode("cp932")) for i in range(4)))
# Texts that fill their fields, the first ending in a lead byte.
put("slot_screen", "full", bytes([8 << 1]) + summary((65535,) * 8, b"\x82" * 64, b"x" * 64))

# Programs of the software device: a frame count, the back buffer's size,
# three textures (size, kind, seed), then calls (a code whose high bits are
# its flags, a step that moves it each frame, its arguments).
def call(kind, flags, step, *args):
    code = next(v for v in range(256) if v % 12 == kind and v & 0xF0 == flags)
    return bytes([code, step & 0xFF]) + bytes(args)
def device_program(frames, width, height, textures, calls):
    head = bytes([frames, width - 16, height - 8])
    for w, h, kind, seed in textures:
        head += bytes([w - 1, h - 1, kind]) + struct.pack("<I", seed)
    return head + b"".join(calls)
white = bytes([0x80])
put("frame_record", "scene", device_program(4, 40, 30, [(16, 16, 2, 1), (12, 4, 1, 7), (64, 48, 0, 3)], [
    call(0, 0, 0, 0x30, 0x20, 0x10, 0xFF, 0, 0, 0, 0),
    call(1, 0x40, 0x20, 0, 0, 0, 0, 0, 0, 3, 4) + white,
    call(2, 0, 0, 1, 10, 30, 48, 24, 0, 0, 32, 32) + white,
    call(5, 0, 0, 4, 4, 39, 29, 4, 4, 39, 29),
    call(0, 0x10, 0, 0, 0, 0, 0xFF, 14, 4, 20, 20),
    call(1, 0x40, 0, 3, 0, 0, 0, 0, 0, 0, 0) + white,
    call(1, 0x60, 0x40, 1, 0, 0, 0, 0, 0, 132, 96, 0xC0, 0x40, 0xFF, 0xFF, 0xC0),
]))
# A picture clear past its edges and opaque inside, scaled up and down through
# the bilinear filter, faded and at full colour.
put("frame_record", "scaled", device_program(3, 96, 64, [(80, 48, 1, 5), (33, 17, 4, 9), (1, 1, 3, 0x01FF8040)], [
    call(0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0),
    call(1, 0x40, 0x20, 0, 0, 0, 0, 0, 0xA3, 2, 3) + white,
    call(1, 0x40, 0, 0, 1, 1, 1, 1, 0x80, 40, 20, 0x10, 0x80, 0x80, 0x80, 0x80),
    call(1, 0x60, 0, 1, 0, 0, 0, 0, 0x8F, 5, 7) + white,
    call(3, 0, 0), call(2, 0, 0x40, 2, 0, 0, 60, 40, 0, 0, 32, 32) + white,
    call(4, 0x40, 0), call(2, 0x10, 0, 1, 20, 10, 64, 64, 0, 0, 64, 64, 8, 0x10, 0x80, 0x90, 0xA0, 0xB0),
]))
# Targets switched, a viewport, copies between surfaces, writes from outside and
# reads back.
put("frame_record", "copies", device_program(5, 48, 32, [(16, 16, 0, 2), (8, 8, 2, 4), (24, 12, 1, 6)], [
    call(6, 0x10, 0), call(0, 0, 0, 0, 0, 0x40, 0xFF, 0, 0, 0, 0),
    call(1, 0x40, 0x20, 0, 0, 0, 0, 0, 0, 4, 4) + white,
    call(6, 0x20, 0x20, 8, 6, 24, 18), call(7, 0x10, 0x20, 8, 8, 20, 10, 2, 2),
    call(8, 0, 0, 1, 2, 1, 4, 4, 3, 3), call(9, 0x10, 0),
    call(1, 0x40, 0, 3, 0, 0, 0, 0, 0, 0, 0) + white,
    call(5, 0x20, 0x20, 4, 4, 20, 20, 30, 10, 12, 12),
    call(10, 0, 0x40, 40, 20, 6, 6, 0x11, 0x22, 0x33, 0xFF), call(11, 0x10, 0),
    call(1, 0, 0, 2, 0, 0, 0, 0, 0, 10, 10, 0x10, 0x40, 0x80, 0xC0, 0x80),
]))

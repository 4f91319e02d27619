#!/usr/bin/env python3
"""Draws the demo's message-window pictures as PNG files into the folder given.

sys_window_base   760 x 160  the window: translucent navy with a light frame
sys_click_wait     96 x  24  four 24 x 24 frames of the click-wait arrow
sys_window_button  32 x  32  window buttons (the demo shows none)
sys_window_menu    32 x  32  the button bar (the demo shows none)
"""
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); 8-bit RGBA, no filtering."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def window(x, y):
    w, h = 760, 160
    edge = min(x, y, w - 1 - x, h - 1 - y)
    if edge < 2:
        return (220, 228, 255, 230)
    if edge < 4:
        return (40, 50, 110, 220)
    shade = 30 + y * 30 // h
    return (10, 16, shade + 40, 180)


def click_wait(x, y):
    frame, fx = divmod(x, 24)
    # A downward triangle that bobs by a pixel per frame.
    top = 6 + (1, 2, 3, 2)[frame]
    row = y - top
    half = 8 - row
    if 0 <= row <= 8 and abs(fx - 12) <= half:
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def plain(x, y):
    return (120, 130, 200, 200)


def main():
    folder = sys.argv[1]
    write_png(folder + "/sys_window_base.png", 760, 160, window)
    write_png(folder + "/sys_click_wait.png", 96, 24, click_wait)
    write_png(folder + "/sys_window_button.png", 32, 32, plain)
    write_png(folder + "/sys_window_menu.png", 32, 32, plain)


if __name__ == "__main__":
    main()

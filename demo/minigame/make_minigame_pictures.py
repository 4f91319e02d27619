#!/usr/bin/env python3
"""Draws the demo minigame's pictures as PNG files with ImageMagick.

usage: make_minigame_pictures.py OUTPUT_FOLDER

mg_card01      960 x 880  the card sheet: small cards in three rows (normal,
                          pointed at, pressed), their back, the pass and
                          restart buttons, the large cards and their back
MG_Base_0n    1024 x 1024 drifting backgrounds (the screen shows 800 x 600 of them)
mg_*           300 x 420  the opponent's pictures
MG_MessageBox  520 x 120  the box of her lines
MG_Message     200 x 400  the catchphrase panel
MG_Retry       800 x 600  the retry panel
MG_DrawText    884 x 800  retry and end buttons, the four result banners
MG_Effect_0n   400 x 400  effect pictures
"""
import os
import subprocess
import sys

FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
OUT = sys.argv[1]

# Small cards: value, label, face colour (left to right on the sheet).
SMALL = [("1", "#f4f0e0"), ("2", "#e0f0ff"), ("3", "#ffe0e8"), ("NG", "#5a3a6a"), ("OK", "#2a6a4a")]
ROWS = [(0, "#404040", 0), (128, "#ffd040", 0), (256, "#202020", 40)]


def convert(name, size, background, draws):
    command = ["convert", "-size", size, "xc:" + background, "-font", FONT]
    for draw in draws:
        command += draw
    command.append(os.path.join(OUT, name + ".png"))
    subprocess.run(command, check=True)


def rect(fill, x, y, w, h, stroke="none", width=0, radius=8):
    return ["-fill", fill, "-stroke", stroke, "-strokewidth", str(width),
            "-draw", "roundrectangle %d,%d %d,%d %d,%d" % (x, y, x + w - 1, y + h - 1, radius, radius)]


def text(fill, size, x, y, words, gravity="NorthWest"):
    return ["-stroke", "none", "-fill", fill, "-pointsize", str(size), "-gravity", gravity,
            "-annotate", "+%d+%d" % (x, y), words, "-gravity", "NorthWest"]


def centred(fill, size, x, y, w, h, words):
    # The label's middle on the middle of the box (gravity Center counts from the picture's middle).
    return ["-stroke", "none", "-fill", fill, "-pointsize", str(size), "-gravity", "Center",
            "-annotate", "%+d%+d" % (x + w // 2 - SHEET_W // 2, y + h // 2 - SHEET_H // 2), words,
            "-gravity", "NorthWest"]


SHEET_W, SHEET_H = 960, 880


def card_sheet():
    draws = []
    for row_y, border, darken in ROWS:
        for column, (label, face) in enumerate(SMALL):
            x = 80 * column
            draws.append(rect(face, x, row_y, 76, 106, border, 4))
            ink = "#ffffff" if label in ("NG", "OK") else "#202020"
            draws.append(centred(ink, 40 if len(label) == 1 else 30, x, row_y, 76, 106, label))
            if darken:
                draws.append(rect("#00000050", x, row_y, 76, 106))
        draws.append(rect("#283c78", 400, row_y, 76, 106, border, 4))
        draws.append(["-fill", "none", "-stroke", "#8090d0", "-strokewidth", "3",
                      "-draw", "rectangle %d,%d %d,%d" % (412, row_y + 12, 463, row_y + 93)])
    for step, (fill, border) in enumerate([("#3050a0", "#a0b0ff"), ("#4070d0", "#ffffff"), ("#203070", "#8090c0")]):
        y = 40 * step
        draws.append(rect(fill, 480, y, 144, 32, border, 2))
        draws.append(centred("#ffffff", 20, 480, y, 144, 32, "パス"))
        draws.append(rect(fill, 640, y, 146, 32, border, 2))
        draws.append(centred("#ffffff", 20, 640, y, 146, 32, "リスタート"))
    for column, (label, face) in enumerate(SMALL):
        x = 192 * column
        draws.append(rect(face, x, 384, 162, 230, "#303030", 6, 14))
        ink = "#ffffff" if label in ("NG", "OK") else "#202020"
        draws.append(centred(ink, 96 if len(label) == 1 else 72, x, 384, 162, 230, label))
    draws.append(rect("#283c78", 0, 639, 162, 230, "#303030", 6, 14))
    draws.append(["-fill", "none", "-stroke", "#8090d0", "-strokewidth", "5",
                  "-draw", "rectangle 20,659 141,848"])
    convert("mg_card01", "%dx%d" % (SHEET_W, SHEET_H), "none", draws)


def backgrounds():
    # Flat colours with faint circles: the drift shows, and a screenshot of
    # the table hardly depends on how far it has drifted.
    colours = {"MG_Base_01": "#26405e", "MG_Base_03": "#7a5424", "MG_Base_04": "#5c1c44", "MG_Base_05": "#262a34"}
    for name, colour in colours.items():
        draws = []
        for i in range(0, 1024, 128):
            for j in range(0, 1024, 128):
                draws.append(["-fill", "#ffffff0c", "-stroke", "none",
                              "-draw", "circle %d,%d %d,%d" % (i + 64, j + 64, i + 64, j + 100)])
        convert(name, "1024x1024", colour, draws)


def opponent():
    # Her face and dress: the mouth tells her mood, the dress the kind of the
    # card she shows (green for OK, purple for NG), the caption her pose.
    moods = {"mg_chara_normal": ("#6a3050", "line 120,250 180,250", "ふつう"),
             "mg_chara_ok": ("#20a050", "arc 110,220 190,280 20,160", "にこっ"),
             "mg_chara_ng": ("#7030b0", "arc 110,250 190,300 200,340", "むっ"),
             "mg_chara_lose": ("#c04030", "arc 100,210 200,290 10,170", "勝った!"),
             "mg_chara_win": ("#3050c0", "arc 110,250 190,310 200,340", "負けた…"),
             "mg_chara_wow": ("#c0a020", "ellipse 150,260 20,26 0,360", "えっ!?")}
    for name, (dress, mouth, caption) in moods.items():
        draws = [rect(dress, 40, 290, 220, 130, "none", 0, 30),
                 ["-fill", "#40283a", "-stroke", "none", "-draw", "circle 150,180 150,60"],
                 ["-fill", "#f0c8a0", "-stroke", "#604030", "-strokewidth", "2", "-draw", "circle 150,200 150,100"],
                 ["-fill", "#302020", "-stroke", "none", "-draw", "circle 115,185 115,195",
                  "-draw", "circle 185,185 185,195"],
                 ["-fill", "none", "-stroke", "#a03030", "-strokewidth", "5", "-draw", mouth],
                 text("#ffffff", 28, 0, 320, caption, "North")]
        convert(name, "300x420", "none", draws)


def boxes():
    convert("MG_MessageBox", "520x120", "none", [rect("#101830c8", 0, 0, 520, 120, "#c0d0ff", 3, 16)])
    convert("MG_Message", "200x400", "none", [rect("#fff8e8e0", 0, 0, 200, 400, "#ff8080", 4, 20)])
    convert("MG_Retry", "800x600", "#00000080",
            [rect("#202840e0", 150, 180, 500, 300, "#c0d0ff", 4, 20),
             text("#ffffff", 32, 0, 250, "もう一度挑戦しますか？", "North")])


def draw_text():
    draws = []
    for step, fill in enumerate(["#305090", "#5080d0", "#203060"]):
        y = 80 * step
        draws.append(rect(fill, 4, y + 4, 184, 72, "#ffffff", 3, 14))
        draws.append(text("#ffffff", 30, 4 + 47, y + 22, "もう一度"))
        draws.append(rect(fill, 196, y + 4, 184, 72, "#ffffff", 3, 14))
        draws.append(text("#ffffff", 30, 196 + 62, y + 22, "終わる"))
    banners = [("負け", "#4060c0"), ("勝ち", "#e04040"), ("大勝利", "#e0a020"), ("特別な結末", "#a040e0")]
    for index, (words, colour) in enumerate(banners):
        y = 200 * index
        draws.append(rect("#ffffffd0", 384, y + 20, 500, 160, colour, 8, 30))
        draws.append(["-stroke", "none", "-fill", colour, "-pointsize", "96", "-gravity", "North",
                      "-annotate", "%+d%+d" % (384 + 250 - 442, y + 40), words, "-gravity", "NorthWest"])
    convert("MG_DrawText", "884x800", "none", draws)


def effects():
    rays = " ".join("%d,%d" % (200 + (190 if i % 2 == 0 else 70) * __import__("math").cos(i * 3.14159 / 12),
                               200 + (190 if i % 2 == 0 else 70) * __import__("math").sin(i * 3.14159 / 12))
                    for i in range(24))
    convert("MG_Effect_01", "400x400", "none", [["-fill", "#fff060a0", "-stroke", "#ffffff", "-strokewidth", "3",
                                                 "-draw", "polygon " + rays]])
    convert("MG_Effect_02", "400x400", "none",
            [["-fill", "none", "-stroke", "#c080ffc0", "-strokewidth", "24", "-draw", "circle 200,200 200,30"],
             ["-fill", "none", "-stroke", "#ffffffc0", "-strokewidth", "8", "-draw", "circle 200,200 200,80"]])


os.makedirs(OUT, exist_ok=True)
card_sheet()
backgrounds()
opponent()
boxes()
draw_text()
effects()

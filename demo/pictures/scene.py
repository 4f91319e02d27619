"""The scene's pictures: backgrounds, the cel frames of the rain, an event
picture, and two characters in two poses with faces laid over them by the file
macros of "_filemacro"."""
import os
import random

from canvas import Canvas

W, H = 800, 600
# A character picture is drawn centred and 100 pixels above its place, so a
# picture 700 pixels high stands on the bottom edge of the window.
CW, CH = 360, 700
HEAD = (180, 190, 68)


def title():
    c = Canvas(W, H, "gradient:#060a24-#2a2060")
    rng = random.Random(1)
    for _ in range(90):
        x, y, r = rng.randrange(W), rng.randrange(360), rng.choice((1, 1, 2))
        c.draw("circle %d,%d %d,%d" % (x, y, x + r, y), "#fff8e0")
    c.draw("ellipse 400,700 700,260 0,360", "#101432")
    c.centred(0, 150, W, 90, "ヴォルリンデ", 72, "#fff0c0")
    c.centred(0, 240, W, 40, "― 体験版 ―", 28, "#c8d0ff")
    return c


def room():
    c = Canvas(W, H, "gradient:#f4e2c0-#d8b888")
    c.rect(0, 430, W, 170, "#8a5a36")
    for x in range(0, W, 80):
        c.draw("line %d,430 %d,600" % (x, x - 60), "none", "#6e4628", 2)
    c.rect(470, 80, 250, 200, "gradient:#8ec8ff-#d8f0ff", "#6e4628", stroke_width=10)
    c.draw("line 595,80 595,280", "none", "#6e4628", 6)
    c.rect(60, 150, 240, 20, "#7a4a2a")
    for i, colour in enumerate(("#c84848", "#4878c8", "#48a060", "#d8a040", "#8858b8")):
        c.rect(70 + i * 42, 84, 34, 66, colour, "#402010")
    return c


def street(dark=0):
    c = Canvas(W, H, "gradient:#f0a060-#503070" if not dark else "gradient:#303850-#181c30")
    rng = random.Random(2)
    x = 0
    while x < W:
        w, h = rng.randrange(70, 140), rng.randrange(180, 380)
        c.rect(x, 470 - h, w, h, "#2a2038" if not dark else "#141420")
        for wy in range(470 - h + 20, 450, 36):
            for wx in range(x + 12, x + w - 20, 28):
                if rng.random() < 0.55:
                    c.rect(wx, wy, 14, 18, "#ffd88a" if not dark else "#c0a060")
        x += w + rng.randrange(4, 20)
    c.rect(0, 470, W, 130, "#3a3440" if not dark else "#202028")
    c.draw("line 0,540 800,540", "none", "#e8e0c0", 4)
    return c


def rain(frame):
    """Frame 1..20 of the rain over the dark street: streaks that fall."""
    c = street(dark=1)
    rng = random.Random(3)
    for _ in range(140):
        x, y = rng.randrange(W + 100), rng.randrange(H)
        y = (y + frame * 30) % H
        c.draw("line %d,%d %d,%d" % (x, y, x - 8, y + 26), "none", "#b0c0ffb0", 2)
    return c


def night():
    c = Canvas(W, H, "gradient:#0a1030-#283868")
    c.draw("circle 620,130 620,190", "#fff4c8")
    c.draw("circle 640,118 640,176", "#1a2450")
    c.draw("ellipse 250,640 520,200 0,360", "#0c1424")
    return c


def event():
    """An event picture: the two under the night sky (unlocked in the gallery)."""
    c = night()
    c.draw("ellipse 330,470 40,90 0,360", "#141c34")
    c.draw("circle 330,360 330,400", "#141c34")
    c.draw("ellipse 450,480 44,100 0,360", "#141c34")
    c.draw("circle 450,358 450,400", "#141c34")
    c.centred(0, 540, W, 40, "二人で見上げた夜空", 24, "#fff0c0")
    return c


def figure(hair, clothes, raised, long_hair):
    c = Canvas(CW, CH)
    cx, cy, r = HEAD
    if long_hair:
        c.draw("roundrectangle %d,%d %d,%d 40,40" % (cx - r - 10, cy - 30, cx + r + 10, cy + 150), hair)
    c.draw("polygon 110,300 250,300 300,700 60,700", clothes, "#202040", 3)
    c.rect(150, 250, 60, 60, "#f4d0b0")
    # Arms: down at the sides, or the right one raised in a wave.
    c.draw("polygon 110,310 80,310 50,560 80,560", "#f4d0b0", "#b08060", 2)
    if raised:
        c.draw("polygon 250,310 280,300 330,90 300,80", "#f4d0b0", "#b08060", 2)
    else:
        c.draw("polygon 250,310 280,310 310,560 280,560", "#f4d0b0", "#b08060", 2)
    return head(c, hair)


def head(canvas, hair):
    cx, cy, r = HEAD
    canvas.draw("circle %d,%d %d,%d" % (cx, cy, cx + r, cy), "#f8dcc0", "#b08060", 2)
    canvas.draw("ellipse %d,%d %d,%d 180,360" % (cx, cy - 10, r + 6, r), hair)
    return canvas


def face(canvas, kind):
    cx, cy, r = HEAD
    ink = "#302028"
    if kind == "smile":
        for ex in (cx - 26, cx + 26):
            canvas.draw("path 'M %d,%d Q %d,%d %d,%d'" % (ex - 12, cy + 22, ex, cy + 8, ex + 12, cy + 22),
                        "none", ink, 4)
        canvas.draw("path 'M %d,%d Q %d,%d %d,%d'" % (cx - 22, cy + 42, cx, cy + 62, cx + 22, cy + 42),
                    "none", "#c04050", 4)
    elif kind == "surprise":
        for ex in (cx - 26, cx + 26):
            canvas.draw("circle %d,%d %d,%d" % (ex, cy + 18, ex + 10, cy + 18), "white", ink, 3)
            canvas.draw("circle %d,%d %d,%d" % (ex, cy + 18, ex + 4, cy + 18), ink)
        canvas.draw("ellipse %d,%d 10,13 0,360" % (cx, cy + 50), "#c04050", ink, 2)
    elif kind == "angry":
        for ex, tilt in ((cx - 26, 8), (cx + 26, -8)):
            canvas.draw("line %d,%d %d,%d" % (ex - 14, cy + 4 - tilt, ex + 14, cy + 4 + tilt), "none", ink, 4)
            canvas.draw("circle %d,%d %d,%d" % (ex, cy + 20, ex + 5, cy + 20), ink)
        canvas.draw("line %d,%d %d,%d" % (cx - 16, cy + 50, cx + 16, cy + 50), "none", ink, 4)
    else:
        for ex in (cx - 26, cx + 26):
            canvas.draw("ellipse %d,%d 6,9 0,360" % (ex, cy + 18), ink)
        canvas.draw("line %d,%d %d,%d" % (cx - 12, cy + 48, cx + 12, cy + 48), "none", "#c04050", 3)
    return canvas


CHARACTERS = {"mina": ("#c86a8a", "#3a66c0", True), "sou": ("#3a2a20", "#3a8a5a", False)}
FACES = {"mina": ("smile", "surprise"), "sou": ("smile", "angry")}


def backgrounds(out):
    yield title(), os.path.join(out, "bg_title.png")
    yield room(), os.path.join(out, "bg_room.png")
    yield street(), os.path.join(out, "bg_street.png")
    yield night(), os.path.join(out, "bg_night.png")
    yield event(), os.path.join(out, "ev_night.png")
    for frame in range(1, 21):
        yield rain(frame), os.path.join(out, "bg_rain%02d.png" % frame)


def characters(out):
    for name, (hair, clothes, long_hair) in CHARACTERS.items():
        for pose in (1, 2):
            yield face(figure(hair, clothes, pose == 2, long_hair), "plain"), \
                os.path.join(out, "ch_%s_%d.png" % (name, pose))
        for kind in FACES[name]:
            # A face laid over a pose: the whole head again, with other features.
            yield face(head(Canvas(CW, CH), hair), kind), os.path.join(out, "ch_%s_f_%s.png" % (name, kind))

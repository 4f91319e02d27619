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
    # The caption in the top left corner: the message window lies over the
    # bottom, and the view zoomed towards the moon shows the top right.
    c.text(30, 24, "二人で見上げた夜空", 24, "#fff0c0")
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


# The places of the map; demo/script/start.vsc puts its choices on them.
PLACES = (("ミナの部屋", 90, 150, 200, 120), ("夕方の街", 320, 300, 200, 120), ("星の丘", 540, 140, 200, 120),
          ("時計の塔", 560, 330, 200, 120))


def map_picture(lit):
    """The map of the script-built choice screen: its normal look, or the
    look of a place under the pointer (lit)."""
    c = Canvas(W, H, "gradient:#d8e8c0-#a8c898")
    c.draw("path 'M 190,210 C 300,260 360,300 420,360 S 560,260 640,200'", "none", "#f0e0b0", 18)
    c.draw("path 'M 660,250 L 660,340'", "none", "#f0e0b0", 18)
    for name, x, y, w, h in PLACES:
        c.rect(x, y, w, h, "#fff4c8" if lit else "#f8f0e0", "#c04040" if lit else "#806040",
               radius=16, stroke_width=6 if lit else 3)
        c.centred(x, y, w, h, name, 24, "#402010")
    c.text(30, 540, "行き先を選んでください（上の端にメニュー）", 22, "#304020")
    return c


CHARACTERS = {"mina": ("#c86a8a", "#3a66c0", True), "sou": ("#3a2a20", "#3a8a5a", False)}
FACES = {"mina": ("smile", "surprise"), "sou": ("smile", "angry")}


def backgrounds(out):
    yield title(), os.path.join(out, "bg_title.png")
    yield room(), os.path.join(out, "bg_room.png")
    yield street(), os.path.join(out, "bg_street.png")
    yield night(), os.path.join(out, "bg_night.png")
    yield event(), os.path.join(out, "ev_night.png")
    yield map_picture(False), os.path.join(out, "bg_map.png")
    yield map_picture(True), os.path.join(out, "bg_map_lit.png")
    yield gallery(False), os.path.join(out, "bg_gallery.png")
    yield gallery(True), os.path.join(out, "bg_gallery_lit.png")
    for frame in range(1, 21):
        yield rain(frame), os.path.join(out, "bg_rain%02d.png" % frame)


def viewer(out):
    """The character viewer's whole pictures: every pose with every face."""
    for name, (hair, clothes, long_hair) in CHARACTERS.items():
        for pose in (1, 2):
            for kind in ("plain",) + FACES[name]:
                yield face(figure(hair, clothes, pose == 2, long_hair), kind), \
                    os.path.join(out, "cv_%s_%d_%s.png" % (name, pose, kind))


# The gallery's entries (demo/script/start.vsc adds them with these corners).
GALLERY = (("夜空", 60, 90), ("夕方の街", 300, 90), ("最初の場面", 540, 90))


def gallery(lit):
    """The gallery's background (the entries' normal look) or the look of an
    entry under the pointer (lit), with small copies of what each holds."""
    c = Canvas(W, H, "gradient:#1a1430-#302050")
    c.text(30, 18, "ギャラリー", 30, "#fff0c0")
    c.text(560, 520, "達成率", 20, "#c8d0ff")
    c.text(732, 552, "％", 24, "#fff0c0")
    for (title, x, y), small in zip(GALLERY, (night(), street(), room())):
        c.rect(x - 4, y - 4, 208, 158, "#fff0b0" if lit else "#6a74b8", radius=6)
        c.args += ["(", *small.args, "-resize", "200x150!", ")", "-gravity", "NorthWest", "-geometry", "+%d+%d" % (x, y),
                   "-composite"]
        if lit:
            # An entry's button shows only its own rectangle of this picture,
            # so the lit frame lies inside it.
            c.rect(x + 2, y + 2, 196, 146, "none", "#fff0b0", radius=4, stroke_width=4)
        c.text(x, y + 160, title, 20, "#fff0c0" if lit else "#e8ecff")
    for i, label in enumerate(("音楽 1", "音楽 2", "音楽を止める", "戻る")):
        x, y = (60, 320 + i * 50) if i < 3 else (620, 300)
        c.rect(x, y, 200 if i < 3 else 120, 40, "#c89030" if lit else "#1c2450", "#b8c0e8", radius=8)
        c.centred(x, y, 200 if i < 3 else 120, 40, label, 20, "white")
    return c


def gallery_overlay(text):
    c = Canvas(200, 150, "#000000c0")
    c.centred(0, 0, 200, 150, text, 24, "#c8d0ff")
    return c


def indicators(out):
    """The calendar's days and the navi's three levels (hearts)."""
    for name, text in (("ch_cal_day1", "一日目・夕方"), ("ch_cal_day2", "一日目・夜")):
        c = Canvas(140, 44)
        c.rect(0, 0, 140, 44, "#fff8e8e8", "#806040", radius=8, stroke_width=2)
        c.centred(0, 0, 140, 44, text, 18, "#402010")
        yield c, os.path.join(out, name + ".png")
    for level in (1, 2, 3):
        c = Canvas(120, 40)
        c.rect(0, 0, 120, 40, "#30102880", "#ff90b0", radius=10, stroke_width=2)
        for i in range(3):
            x = 22 + i * 38
            colour = "#ff5080" if i < level else "#604050"
            c.draw("path 'M %d,%d C %d,%d %d,%d %d,%d C %d,%d %d,%d %d,%d'" % (
                x, 30, x - 16, 18, x - 8, 4, x, 13, x + 8, 4, x + 16, 18, x, 30), colour)
        yield c, os.path.join(out, "ch_navi_%d.png" % level)


def characters(out):
    for name, (hair, clothes, long_hair) in CHARACTERS.items():
        for pose in (1, 2):
            yield face(figure(hair, clothes, pose == 2, long_hair), "plain"), \
                os.path.join(out, "ch_%s_%d.png" % (name, pose))
        for kind in FACES[name]:
            # A face laid over a pose: the whole head again, with other features.
            yield face(head(Canvas(CW, CH), hair), kind), os.path.join(out, "ch_%s_f_%s.png" % (name, kind))
    # The gallery's overlays: a set not yet seen, a set seen in part.
    yield gallery_overlay("未公開"), os.path.join(out, "ch_gallery_locked.png")
    partial = Canvas(200, 150)
    partial.rect(0, 118, 200, 32, "#000000a0")
    partial.centred(0, 118, 200, 32, "一部公開", 18, "#fff0b0")
    yield partial, os.path.join(out, "ch_gallery_partial.png")

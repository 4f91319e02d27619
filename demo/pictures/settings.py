"""Draws the settings screen's pictures from the SYSTEM and CHARACTER sections
of the configuration: each page's base (captions, slider tracks) and the three
button pictures, every button's three looks stacked downward at the source
rectangle its part line gives."""
import os

from canvas import Canvas, button_states

WIDTH, HEIGHT = 800, 600
ATLAS = 1024


def cells(numbers):
    """(row, column, x, y, source x, source y) of a part's grid, row by row."""
    x, y, sx, sy, w, h, count, columns, rows = numbers[3:12]
    column_step, row_step = numbers[12:16], numbers[16:20]
    index = 0
    for r in range(rows):
        for k in range(columns):
            if index >= count:
                return
            index += 1
            yield (r, k, x + r * row_step[0] + k * column_step[0], y + r * row_step[1] + k * column_step[1],
                   sx + r * row_step[2] + k * column_step[2], sy + r * row_step[3] + k * column_step[3])


def knob(atlas, x, y, w, h):
    for state, (fill, edge) in enumerate((("#8890c8", "#e0e4ff"), ("#b0b8f0", "white"), ("#e0b040", "#fff0b0"))):
        atlas.rect(x + 2, y + state * h + 1, w - 4, h - 2, fill, edge, radius=6, stroke_width=2)


def track(base, x, y, travel, w, h):
    base.rect(x + w // 2 - 3, y + h // 2 - 3, travel + 6, 6, "#0a0e24", "#6a74b8", radius=3)


def label_of(labels, k):
    text = labels[min(k, len(labels) - 1)] if labels else ""
    normal, _, pressed = text.partition(">")
    return normal, pressed or None


def draw(sections, out):
    system, character = sections["SYSTEM"], sections.get("CHARACTER", {})
    pages = int(system["SYSTEM_PAGE_MAX"].value)
    atlases = [Canvas(ATLAS, ATLAS) for _ in range(3)]
    bases = []
    tabs = []
    for page in range(1, pages + 1):
        base = Canvas(WIDTH, HEIGHT, "gradient:#182050-#301848")
        base.rect(16, 64, WIDTH - 32, 476, "#0c102880", "#5a64a8", radius=10, stroke_width=2)
        base.text(32, 16, "設定", 30, "#fff0c0")
        bases.append(base)
    names = [line.value.split(",")[0].strip() for key, line in character.items() if key.startswith("CHR_PARAM_")]
    names.append("その他")
    for key, line in system.items():
        if not key.startswith("SYSTEM_PARTS_"):
            continue
        page = int(key[13:15])
        numbers = [int(f, 0) if i not in (1, 2) else 0 for i, f in enumerate(line.fields())]
        kind = line.fields()[1]
        atlas = atlases[numbers[0]]
        captions, labels = line.labels()
        on_pages = range(pages) if page == 99 else [page - 1]
        w, h = numbers[7], numbers[8]
        grid = list(cells(numbers))
        for p in on_pages:
            for r, caption in enumerate(captions):
                row = [c for c in grid if c[0] == r]
                if row:
                    bases[p].text(40, row[0][3] + 4, caption, 20, "#e8ecff")
        if kind == "S_SOUND_VOLUME":
            knob(atlas, numbers[5], numbers[6], w, h)
            for _, _, x, y, _, _ in grid[:numbers[10]]:
                for p in on_pages:
                    track(bases[p], x, y, numbers[18], w, h)
        elif kind == "S_CHARASET":
            switch = character["PLAY_SWITCH"].numbers()
            volume = character["PLAY_VOLUME"].numbers()
            normal, pressed = label_of(character["PLAY_SWITCH"].labels()[1], 0)
            button_states(atlas, switch[5], switch[6], switch[7], switch[8], normal, pressed)
            knob(atlas, volume[5], volume[6], volume[7], volume[8])
            for index, (_, _, x, y, _, _) in enumerate(grid[:len(names)]):
                for p in on_pages:
                    bases[p].text(40, y + 4, names[index] + "の声", 20, "#e8ecff")
                    track(bases[p], x + volume[3], y + volume[4], volume[9], volume[7], volume[8])
        elif kind == "S_PAGE":
            tabs = labels
            for i in range(min(numbers[9], numbers[10])):
                button_states(atlas, numbers[5] + i * w, numbers[6], w, h, label_of(labels, i)[0])
        else:
            if kind == "S_SOUND_CHECK":  # one button per column, whatever the count
                grid = list(cells(numbers[:9] + [numbers[10]] + numbers[10:]))
            for _, k, _, _, sx, sy in grid:
                normal, pressed = label_of(labels, k)
                button_states(atlas, sx, sy, w, h, normal, pressed)
    for p, base in enumerate(bases):
        if p < len(tabs):
            base.text(110, 24, "―― " + tabs[p], 20, "#c8d0ff")
        yield base, os.path.join(out, "sys_system_base_%02d.png" % (p + 1))
    for n, atlas in enumerate(atlases):
        yield atlas, os.path.join(out, "sys_system_button_%02d.png" % (n + 1))

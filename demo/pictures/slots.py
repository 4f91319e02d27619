"""The save and load screens' pictures from sections SAVE and LOAD: the base
and one button picture holding the slot button, the page tabs, the tab of the
automatic page, the delete switch and the "new" mark, each where its line
says."""
import os

from canvas import Canvas, button_states


def slot_button(atlas, sx, sy, w, h, thumb):
    looks = (("#141c48e0", "#6a74b8"), ("#28347ae8", "#dce4ff"), ("#604a18f0", "#fff0b0"))
    for state, (fill, edge) in enumerate(looks):
        top = sy + state * h
        atlas.rect(sx + 1, top + 1, w - 2, h - 2, fill, edge, radius=8, stroke_width=2)
        atlas.rect(sx + thumb[0] - 2, top + thumb[1] - 2, 100, 76, "#080c20", "#8890c8")


def draw(sections, out):
    for section, title in (("SAVE", "セーブ"), ("LOAD", "ロード")):
        keys = sections[section]
        line = lambda key: keys[section + "_" + key]  # noqa: E731
        base = Canvas(800, 600, "gradient:#101838-#281838")
        base.text(30, 18, title, 30, "#fff0c0")
        base.text(560, 552, "右クリックで戻る", 18, "#a0a8d8")
        atlas = Canvas(512, 1024)
        grid = line("BASE_POS").numbers()
        slot_button(atlas, grid[2], grid[3], grid[4], grid[5], line("B_THUM_POS").numbers())
        tabs = line("PAGE_POS")
        x, y, sx, sy, w, h, count, columns = tabs.numbers()[:8]
        for k, label in enumerate(tabs.labels()[1][:min(count, columns)]):
            button_states(atlas, sx + k * tabs.numbers()[11], sy, w, h, label)
        for key in ("AUTO_POS", "DEL_POS"):
            _, _, sx, sy, w, h = line(key).numbers()
            button_states(atlas, sx, sy, w, h, line(key).comment)
        _, _, sx, sy, w, h = line("B_NEW_POS").numbers()
        atlas.rect(sx, sy, w, h, "#e04050", "#ffd0d8", radius=6)
        atlas.centred(sx, sy, w, h, line("B_NEW_POS").comment, 16, "white")
        name = section.lower()
        yield base, os.path.join(out, "sys_%s_base.png" % name)
        yield atlas, os.path.join(out, "sys_%s_button.png" % name)

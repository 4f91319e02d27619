"""The text log list's pictures from section BACKLOG: the background with the
slider's track, and one button picture with the replay button, the two scroll
buttons and the slider knob."""
import os

from canvas import Canvas, button_states


def draw(sections, out):
    keys = sections["BACKLOG"]
    base = Canvas(800, 600, "#080c20e0")
    base.text(30, 18, "履歴", 30, "#fff0c0")
    base.text(560, 560, "右クリックで戻る", 18, "#a0a8d8")
    slide = keys["BACKLOG_SLIDE"].numbers()
    x, y, _, _, w, h, range_x, range_y = slide
    base.rect(x + w // 2 - 3, y, 6, range_y + h, "#0a0e24", "#6a74b8", radius=3)
    atlas = Canvas(256, 256)
    voice = keys["BACKLOG_VOICE"]
    _, _, sx, sy, w, h = voice.numbers()
    button_states(atlas, sx, sy, w, h, voice.comment, size=18)
    scroll = keys["BACKLOG_SCROLL"]
    _, _, sx, sy, w, h, _, _ = scroll.numbers()
    for k, label in enumerate(scroll.comment.split("|")):
        button_states(atlas, sx + k * w, sy, w, h, label, size=18)
    _, _, sx, sy, w, h, _, _ = slide
    button_states(atlas, sx, sy, w, h, "")
    yield base, os.path.join(out, "sys_backlog_base.png")
    yield atlas, os.path.join(out, "sys_backlog_button.png")

"""Pictures of the extra screens: the gallery's digits and the character
viewer's buttons (laid out as demo/script/_charaview.txt says)."""
import os

from canvas import Canvas, button_states


def arrow(canvas, x, y, w, h, direction):
    """The three looks of an arrow button pointing left, right, up or down,
    or showing a minus or plus."""
    for state, (fill, ink) in enumerate((("#1c2450", "#c8d0ff"), ("#34408a", "white"), ("#e0b040", "#201808"))):
        top = y + state * h
        canvas.rect(x + 1, top + 1, w - 2, h - 2, fill, "#8890c8", radius=5)
        cx, cy = x + w // 2, top + h // 2
        shapes = {"left": "polygon %d,%d %d,%d %d,%d" % (cx + 6, cy - 9, cx + 6, cy + 9, cx - 8, cy),
                  "right": "polygon %d,%d %d,%d %d,%d" % (cx - 6, cy - 9, cx - 6, cy + 9, cx + 8, cy),
                  "up": "polygon %d,%d %d,%d %d,%d" % (cx - 9, cy + 6, cx + 9, cy + 6, cx, cy - 8),
                  "down": "polygon %d,%d %d,%d %d,%d" % (cx - 9, cy - 6, cx + 9, cy - 6, cx, cy + 8),
                  "minus": "rectangle %d,%d %d,%d" % (cx - 8, cy - 2, cx + 8, cy + 2)}
        if direction == "plus":
            canvas.draw("rectangle %d,%d %d,%d" % (cx - 2, cy - 8, cx + 2, cy + 8), ink)
            direction = "minus"
        canvas.draw(shapes[direction], ink)


def draw(sections, out):
    digits = Canvas(240, 32)
    for d in range(10):
        digits.centred(d * 24, 0, 24, 32, str(d), 28, "#fff0c0")
    yield digits, os.path.join(out, "sys_number.png")

    buttons = Canvas(512, 256)
    buttons.rect(0, 0, 160, 36, "#101848e0", "#8890d0", radius=8, stroke_width=2)
    for x, direction in zip(range(0, 256, 32), ("left", "right", "left", "right", "up", "down", "minus", "plus")):
        arrow(buttons, x, 36, 32, 36, direction)
    for x, label in zip((0, 100, 200), ("元に戻す", "ボタンを隠す", "終わる")):
        button_states(buttons, x, 144, 100, 32, label, size=15)
    yield buttons, os.path.join(out, "sys_charaview_button.png")

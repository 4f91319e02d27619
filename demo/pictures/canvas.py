"""A picture drawn with ImageMagick's convert: shapes and text collected as
arguments, written as a PNG in one call."""
import subprocess

FONT = "IPAGothic"


class Canvas:
    def __init__(self, width, height, background="none"):
        self.width, self.height = width, height
        self.args = ["-size", "%dx%d" % (width, height), background if ":" in background else "xc:" + background]

    def rect(self, x, y, w, h, fill, stroke="none", radius=0, stroke_width=1):
        self.args += ["-fill", fill, "-stroke", stroke, "-strokewidth", str(stroke_width), "-draw",
                      "roundrectangle %d,%d %d,%d %d,%d" % (x, y, x + w - 1, y + h - 1, radius, radius)
                      if radius else "rectangle %d,%d %d,%d" % (x, y, x + w - 1, y + h - 1)]
        return self

    def draw(self, primitive, fill="none", stroke="none", stroke_width=1):
        """Any ImageMagick draw primitive ("circle 10,10 20,20", "polygon ...")."""
        self.args += ["-fill", fill, "-stroke", stroke, "-strokewidth", str(stroke_width), "-draw", primitive]
        return self

    def text(self, x, y, text, size=20, color="white"):
        """Text whose box starts at x, y (top left)."""
        self.args += ["-stroke", "none", "-fill", color, "-font", FONT, "-pointsize", str(size),
                      "-gravity", "NorthWest", "-annotate", "+%d+%d" % (x, y), text]
        return self

    def centred(self, x, y, w, h, text, size=20, color="white"):
        """Text centred in the box x, y, w, h."""
        dx = x + w // 2 - self.width // 2
        dy = y + h // 2 - self.height // 2
        self.args += ["-stroke", "none", "-fill", color, "-font", FONT, "-pointsize", str(size),
                      "-gravity", "Center", "-annotate", "%+d%+d" % (dx, dy), text, "-gravity", "NorthWest"]
        return self

    def save(self, path):
        subprocess.run(["convert", *self.args, "PNG32:" + path], check=True)
        return path


def button_states(canvas, x, y, w, h, label, pressed_label=None, size=18):
    """The three looks of a button stacked downward (normal, hover, pressed)."""
    looks = (("#1c2450", "#6a74b8", "#b8c0e8", label),
             ("#34408a", "#c8d0ff", "white", label),
             ("#e0b040", "#fff0b0", "#201808", pressed_label or label))
    for state, (fill, edge, ink, text) in enumerate(looks):
        top = y + state * h
        canvas.rect(x + 1, top + 1, w - 2, h - 2, fill, edge, radius=5, stroke_width=2)
        canvas.centred(x, top, w, h, text, size, ink)

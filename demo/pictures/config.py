"""Reads the demo's configuration text (UTF-8) as the game does, keeping the
label comment of each line for the picture scripts."""


class Line:
    def __init__(self, key, value, comment):
        self.key, self.value, self.comment = key, value, comment

    def numbers(self):
        return [int(field, 0) for field in self.fields()]

    def fields(self):
        return [field.strip() for field in self.value.split(",")]

    def labels(self):
        """(captions, labels) of a "caption/caption: label|label" comment."""
        captions, _, labels = self.comment.partition(":")
        return ([c for c in captions.split("/") if c] if captions else [],
                [label for label in labels.split("|")] if labels else [])


def read(path):
    """{section: {key: Line}} in file order."""
    sections, current = {}, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            text, _, comment = raw.rstrip("\n").partition(";")
            text, comment = text.strip(), comment.strip()
            if text.startswith("["):
                current = sections.setdefault(text[1:].split("]")[0].strip(), {})
            elif "=" in text and current is not None:
                key, _, value = text.partition("=")
                current[key.strip()] = Line(key.strip(), value.split("=")[0].strip(), comment)
    return sections

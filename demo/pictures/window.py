"""The message window's pictures (window, click-wait arrow, window buttons and
the bar that slides in from the top) and the in-game question box with its
notice."""
import os

from canvas import Canvas, button_states


def click_wait():
    """Four 24 x 24 frames of a downward arrow that bobs by a pixel a frame."""
    arrows = Canvas(96, 24)
    for frame, drop in enumerate((1, 2, 3, 2)):
        x, top = frame * 24 + 12, 6 + drop
        arrows.draw("polygon %d,%d %d,%d %d,%d" % (x - 8, top, x + 8, top, x, top + 8), "white", "#404880")
    return arrows


def draw(sections, out):
    window = sections["MESSAGEWINDOW"]
    width, height = int(window["MW_DRAW_WIDTH"].value), int(window["MW_DRAW_HEIGHT"].value)
    base = Canvas(width, height)
    base.rect(0, 0, width, height, "#0a1038b4", "#dce4ff", radius=12, stroke_width=3)
    base.rect(6, 6, width - 12, height - 12, "none", "#28326e", radius=9, stroke_width=2)
    yield base, os.path.join(out, "sys_window_base.png")
    yield click_wait(), os.path.join(out, "sys_click_wait.png")

    buttons = Canvas(512, 256)
    for key, line in window.items():
        if key.startswith("TWB_"):
            _, _, _, _, sx, sy, w, h = line.numbers()
            button_states(buttons, sx, sy, w, h, line.comment, size=13 if h < 26 else 16)
    yield buttons, os.path.join(out, "sys_window_button.png")
    bar = Canvas(int(window["TWM_WIDTH"].value), int(window["TWM_HEIGHT"].value))
    bar.rect(0, 0, bar.width, bar.height, "#0a1038d0", "#dce4ff", stroke_width=2)
    bar.text(16, 8, "メニュー", 18, "#fff0c0")
    yield bar, os.path.join(out, "sys_window_menu.png")

    menu = sections["MAPMENU"]
    bar = Canvas(int(menu["MMB_WIDTH"].value), int(menu["MMB_HEIGHT"].value))
    bar.rect(0, 0, bar.width, bar.height, "#0a1038e0", "#dce4ff", stroke_width=2)
    bar.text(16, 8, "モードメニュー", 18, "#fff0c0")
    yield bar, os.path.join(out, "sys_mode_menu_base.png")
    buttons = Canvas(1024, 128)
    for key, line in menu.items():
        if key.startswith("MMB_") and len(line.fields()) == 7:
            _, _, _, sx, sy, w, h = line.numbers()
            button_states(buttons, sx, sy, w, h, line.comment, size=15)
    yield buttons, os.path.join(out, "sys_mode_menu_button.png")

    select = sections["SELECT"]
    w, h = int(select["SELECT_WIDTH"].value), int(select["SELECT_HEIGHT"].value)
    choice = Canvas(w, 3 * h)
    for state, (fill, edge) in enumerate((("#101848d8", "#8890d0"), ("#3848a0e8", "white"),
                                          ("#c89030f0", "#fff0b0"))):
        choice.rect(0, state * h, w, h, fill, edge, radius=h // 2, stroke_width=2)
    yield choice, os.path.join(out, "sys_select.png")

    box = sections["MESSAGE"]
    number = {key: int(line.value) for key, line in box.items()}
    w, h = number["MES_WIDTH"], number["MES_HEIGHT"]
    texts = ("ゲームを終了しますか？", "タイトル画面に戻りますか？", "このスロットに上書きしますか？",
             "このデータを読み込みますか？", "このデータを削除しますか？", "クイックセーブしました")
    for n, text in enumerate(texts, 1):
        picture = Canvas(w, h)
        picture.rect(0, 0, w, h, "#141c4ce8", "#fff0c0", radius=14, stroke_width=3)
        picture.centred(0, 24 if n < 6 else 0, w, 50 if n < 6 else h, text, 22, "white")
        yield picture, os.path.join(out, "sys_message_base_%02d.png" % n)
    bw, bh = number["MES_B_WIDTH"], number["MES_B_HEIGHT"]
    yes_no = Canvas(2 * bw, 3 * bh)
    button_states(yes_no, 0, 0, bw, bh, "はい", size=20)
    button_states(yes_no, bw, 0, bw, bh, "いいえ", size=20)
    yield yes_no, os.path.join(out, "sys_message_button.png")

// SDL dialogs: the dialog's own window drawn by host in a plain look, text
// from SDL's text input so that the input method can type Japanese.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/backend/dialog_backend.h"
#include "host/backend/dialog_font.h"
#include "host/backend/sdl_backend.h"
#include "host/win32/codepage.h"
#include "host/win32/window_table.h"

namespace {

const uint32_t Face = 0xFFF0F0F0u;
const uint32_t Ink = 0xFF000000u;
const uint32_t Frame = 0xFFA0A0A0u;
const uint32_t ButtonFace = 0xFFE1E1E1u;
// Also the highlight behind selected text in an edit control.
const uint32_t ButtonDown = 0xFFCCE4F7u;
const uint32_t Accent = 0xFF0078D7u;
const uint32_t White = 0xFFFFFFFFu;
const Uint64 repaintMs = 250;

// Draws into a borrowed pixel buffer whose rows are exactly width pixels apart. Shapes all go
// through fill, which clips to the buffer, so callers may pass coordinates outside it.
struct Painter {
    HostPixelBuffer buffer;

    void fill(int left, int top, int right, int bottom, uint32_t colour)
    {
        left = left < 0 ? 0 : left;
        top = top < 0 ? 0 : top;
        right = right > buffer.width ? buffer.width : right;
        bottom = bottom > buffer.height ? buffer.height : bottom;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                buffer.pixels[(size_t)y * buffer.width + x] = colour;
    }

    // The border lies inside the rectangle, so a thicker one covers more of the control and never
    // its neighbours.
    void frame(const RECT& r, uint32_t colour, int thickness)
    {
        fill(r.left, r.top, r.right, r.top + thickness, colour);
        fill(r.left, r.bottom - thickness, r.right, r.bottom, colour);
        fill(r.left, r.top, r.left + thickness, r.bottom, colour);
        fill(r.right - thickness, r.top, r.right, r.bottom, colour);
    }

    void disc(int cx, int cy, int radius, uint32_t colour)
    {
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x)
                if (x * x + y * y <= radius * radius)
                    fill(cx + x, cy + y, cx + x + 1, cy + y + 1, colour);
    }

    // Lines split at '\n' (never a trail byte), from the top left of a rectangle.
    void text(const char* cp932, int x, int y, int right, uint32_t colour)
    {
        // The text is copied because splitting writes terminators into it; anything beyond
        // hostDialogTextSize - 1 bytes is cut off.
        char lines[hostDialogTextSize];
        std::snprintf(lines, sizeof lines, "%s", cp932);
        for (char* line = lines; line != nullptr;) {
            char* next = std::strchr(line, '\n');
            if (next)
                *next++ = '\0';
            hostDialogDrawText(buffer, x, y, line, colour, x, right);
            y += hostDialogFontHeight();
            line = next;
        }
    }

    void centred(const char* cp932, const RECT& r, uint32_t colour)
    {
        // Text wider than the rectangle gives a start left of it; the rectangle's own edges are
        // passed along as the limits for drawing.
        int x = r.left + (r.right - r.left - hostDialogTextWidth(cp932)) / 2;
        int y = r.top + (r.bottom - r.top - hostDialogFontHeight()) / 2;
        hostDialogDrawText(buffer, x, y, cp932, colour, r.left, r.right);
    }
};

int middleTop(const RECT& r)
{
    return r.top + (r.bottom - r.top - hostDialogFontHeight()) / 2;
}

// Width of the first bytes of a text.
int prefixWidth(const char* cp932, int bytes)
{
    // bytes must lie between 0 and hostDialogTextSize - 1, and within the text, or the copy and
    // the terminator run past their arrays.
    char prefix[hostDialogTextSize];
    std::memcpy(prefix, cp932, (size_t)bytes);
    prefix[bytes] = '\0';
    return hostDialogTextWidth(prefix);
}

// Paints in layers, each over the one before: background and border, selection, text, text being
// composed, caret. Changing the order would hide the text under the selection.
void paintEdit(Painter& painter, const HostDialog& dialog, int index, const RECT& r)
{
    const HostControlState& state = dialog.controls[index];
    const bool focused = dialog.focus == index;
    painter.fill(r.left, r.top, r.right, r.bottom, White);
    painter.frame(r, focused ? Accent : Frame, 1);
    const int top = middleTop(r);
    const int indent = hostDialogTextIndent(DialogControlKind::Edit);
    // The caret and the selection ends are byte offsets, so each is turned into pixels by
    // measuring the text in front of it.
    const int caretX = r.left + indent + prefixWidth(state.text, state.caret);
    int from = 0;
    int to = 0;
    hostDialogSelection(state, &from, &to);
    if (focused && from != to)
        painter.fill(r.left + indent + prefixWidth(state.text, from), top,
                     r.left + indent + prefixWidth(state.text, to), top + hostDialogFontHeight(), ButtonDown);
    painter.text(state.text, r.left + indent, top, r.right - 2, Ink);
    if (!focused)
        return;
    // The input method's text in progress, underlined at the caret.
    int caretAt = caretX;
    if (dialog.composition[0]) {
        const int width = hostDialogTextWidth(dialog.composition);
        // The composed text is not yet part of state.text, so a white patch first hides whatever
        // follows the caret; that text shows again once the composition is cleared.
        painter.fill(caretX, top, caretX + width, top + hostDialogFontHeight(), White);
        hostDialogDrawText(painter.buffer, caretX, top, dialog.composition, Accent, r.left,
                           r.right - 2);
        painter.fill(caretX, top + hostDialogFontHeight(), caretX + width,
                     top + hostDialogFontHeight() + 1, Accent);
        // The caret stands after the composed text: with caretX 50 and a composition 30 wide, it
        // is drawn at 80.
        caretAt += width;
    }
    painter.fill(caretAt, top, caretAt + 1, top + hostDialogFontHeight(), Ink);
}

void paintControl(Painter& painter, const HostDialog& dialog, int index)
{
    const DialogControl& control = dialog.source->controls[index];
    const HostControlState& state = dialog.controls[index];
    const RECT r = hostDialogControlRect(dialog, index);
    const bool focused = dialog.focus == index;
    // Side of the square or circle: the text indent less 4 pixels, which remain as the gap before
    // the label.
    const int mark = hostDialogTextIndent(DialogControlKind::CheckBox) - 4;
    switch (control.kind) {
    // A label set at run time may be longer than its box: it runs on.
    case DialogControlKind::Label:
        painter.text(state.text, r.left, r.top, painter.buffer.width, Ink);
        break;
    case DialogControlKind::GroupBox: {
        // The frame's top edge starts half a line down, so that it runs through the middle of the
        // caption.
        const int half = hostDialogFontHeight() / 2;
        painter.frame(RECT{r.left, r.top + half, r.right, r.bottom}, Frame, 1);
        // Wipes the frame's line behind the caption, from 6 pixels in to 10 pixels plus the text
        // width; without it the line would cross the letters.
        painter.fill(r.left + 6, r.top, r.left + 10 + hostDialogTextWidth(state.text),
                     r.top + hostDialogFontHeight(), Face);
        painter.text(state.text, r.left + hostDialogTextIndent(control.kind), r.top, r.right, Ink);
        break;
    }
    case DialogControlKind::Edit:
        paintEdit(painter, dialog, index, r);
        break;
    case DialogControlKind::PushButton:
        painter.fill(r.left, r.top, r.right, r.bottom, dialog.pressed == index ? ButtonDown : ButtonFace);
        painter.frame(r, focused || (control.flags & DIALOG_DEFAULT) ? Accent : Frame,
                      focused ? 2 : 1);
        painter.centred(state.text, r, Ink);
        break;
    case DialogControlKind::RadioButton:
    case DialogControlKind::CheckBox: {
        const int top = r.top + (r.bottom - r.top - mark) / 2;
        if (control.kind == DialogControlKind::RadioButton) {
            painter.disc(r.left + mark / 2, top + mark / 2, mark / 2, focused ? Accent : Frame);
            // A white disc one pixel smaller leaves only a ring of the first one; the check box
            // below does the same with squares.
            painter.disc(r.left + mark / 2, top + mark / 2, mark / 2 - 1, White);
            if (state.checked)
                painter.disc(r.left + mark / 2, top + mark / 2, 3, Ink);
        } else {
            painter.fill(r.left, top, r.left + mark, top + mark, focused ? Accent : Frame);
            painter.fill(r.left + 1, top + 1, r.left + mark - 1, top + mark - 1, White);
            if (state.checked)
                painter.fill(r.left + 3, top + 3, r.left + mark - 3, top + mark - 3, Ink);
        }
        painter.text(state.text, r.left + hostDialogTextIndent(control.kind), middleTop(r), painter.buffer.width, Ink);
        break;
    }
    }
}

// Builds the whole picture anew and hands it over as a full frame. The early returns leave dirty
// set, so the next idle pass tries again.
void paint(HostDialog& dialog)
{
    const HostWindowRecord* record = hostWindowFind(dialog.window);
    if (record == nullptr)
        return;
    int width = 0;
    int height = 0;
    hostClientSize(*record, &width, &height);
    if (width <= 0 || height <= 0)
        return;
    std::vector<uint32_t> pixels((size_t)width * height, Face);
    Painter painter{HostPixelBuffer{pixels.data(), width, height}};
    // Controls are painted in template order, so where two overlap the later one is on top.
    for (int i = 0; i < dialog.source->controlCount; ++i)
        paintControl(painter, dialog, i);
    hostSdlPresent(hostWindowSlot(*record), pixels.data(), width, height, width * 4);
    dialog.dirty = 0;
}

bool hasEdit(const HostDialog& dialog)
{
    for (int i = 0; i < dialog.source->controlCount; ++i) {
        if (dialog.source->controls[i].kind == DialogControlKind::Edit)
            return true;
    }
    return false;
}

// Tells SDL where the focused edit control lies, so that the input method can place its windows by
// it. With the focus elsewhere, the last area stays in force.
void placeInputMethod(const HostDialog& dialog)
{
    if (dialog.focus < 0 || dialog.source->controls[dialog.focus].kind != DialogControlKind::Edit)
        return;
    RECT r = hostDialogControlRect(dialog, dialog.focus);
    SDL_Rect area = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_SetTextInputRect(&area);
}

SDL_Window* sdlWindowOf(HWND window)
{
    const HostWindowRecord* record = hostWindowFind(window);
    return record ? hostSdlWindowOf(hostWindowSlot(*record)) : nullptr;
}

void opened(HostDialog& dialog)
{
    SDL_Window* own = sdlWindowOf(dialog.window);
    SDL_Window* owner = sdlWindowOf(dialog.owner);
    // Either window may be missing, for instance when the dialog has no owner; the dialog then
    // opens without being tied to one.
    if (own && owner)
        SDL_SetWindowModalFor(own, owner);
    if (own)
        SDL_RaiseWindow(own);
    // Text input runs only for dialogs that have an edit control; closed makes the same test
    // before it stops it.
    if (hasEdit(dialog)) {
        placeInputMethod(dialog);
        SDL_StartTextInput();
    }
}

void idle(HostDialog& dialog)
{
    // Drawn again now and then as well: a picture sent before the X server
    // really shows the window is lost, and no expose follows it. A dialog is
    // small and no frame of the game runs meanwhile.
    static Uint64 lastPaint = 0;
    const Uint64 now = SDL_GetTicks64();
    // With the last paint at 1000 ms, the first pass at 1250 ms or later marks the dialog dirty.
    // lastPaint is shared by all dialogs, and a repaint for any other reason restarts the wait.
    if (now - lastPaint >= repaintMs)
        dialog.dirty = 1;
    if (dialog.dirty) {
        lastPaint = now;
        // Done with each repaint, so that the area follows a focus that has moved since the last
        // one.
        placeInputMethod(dialog);
        paint(dialog);
    }
    // Wakes for the next event, or after a short while for the other windows.
    SDL_WaitEventTimeout(nullptr, 10);
}

void closed(HostDialog& dialog)
{
    if (hasEdit(dialog))
        SDL_StopTextInput();
}

} // namespace

const HostDialogBackendOps hostSdlDialogOps = {opened, idle, closed};

// The text goes to the innermost open dialog and is ignored when there is none. Text in progress
// only replaces the composition shown at the caret, while finished text is typed into the dialog.
void hostSdlTextInput(const char* utf8, int composing)
{
    HostDialog* dialog = hostDialogTop();
    if (dialog == nullptr)
        return;
    dialog->dirty = 1;
    if (composing) {
        // Text that cannot be converted clears the composition, so no stale or partial text stays
        // on screen.
        if (!hostUtf8ToCp932(utf8, dialog->composition, sizeof(dialog->composition)))
            dialog->composition[0] = '\0';
        return;
    }
    // Finished text ends the composition even if its conversion fails; in that case nothing is
    // typed.
    dialog->composition[0] = '\0';
    char cp932[hostDialogTextSize];
    if (hostUtf8ToCp932(utf8, cp932, sizeof cp932))
        hostDialogTypeText(*dialog, cp932);
}

// Message boxes on screen are host's own modal dialogs, laid out at run time:
// they look like the other dialogs, show the Japanese texts in the dialog
// font and sit centred on their owner inside the screen (SDL's own box lands
// at twice the owner's origin where no window manager moves it).
#include <cstring>

#include "host/backend/dialog_font.h"
#include "host/backend/sdl_backend.h"
#include "host/win32/codepage.h"
#include "host/win32/dialog_state.h"
#include "host/win32/message_box.h"
#include "host/win32/user.h"

namespace {

// Boxes opened while a box is up get the next template.
const int maxDepth = 2;
const WORD firstTemplateId = 0xFF00;
const int buttonCountMax = 3;
const int lineCountMax = hostDialogMaxControls - buttonCountMax;
// Dialog units.
const int margin = 10;
const int buttonWidth = 50;
const int buttonHeight = 14;
const int buttonGap = 6;
const int minimumWidth = 120;

struct BoxDialog {
    char caption[512];
    char lines[lineCountMax][hostDialogTextSize];
    DialogControl controls[hostDialogMaxControls];
    DialogTemplate layout;
    int escapeAnswer;
};
BoxDialog boxes[maxDepth];
int depth;

const char* buttonText(int answer)
{
    switch (answer) {
    case IDYES:
        return "\x82\xcd\x82\xa2";  // "はい"
    case IDNO:
        return "\x82\xa2\x82\xa2\x82\xa6";  // "いいえ"
    case IDCANCEL:
        return "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b";  // "キャンセル"
    default:
        return "OK";
    }
}

// Dialog units that hold a width or height in pixels.
int unitsOf(int pixels, int base, int perBase)
{
    return (pixels * perBase + base - 1) / base;
}

// The text split into label lines and the buttons under them. 0 when the
// text has more lines than a box holds.
int layOut(BoxDialog& box, char* text, UINT type)
{
    int baseX = 0;
    int baseY = 0;
    hostDialogBaseUnits(&baseX, &baseY);
    const int pitch = unitsOf(hostDialogFontHeight(), baseY, 8);
    int count = 0;
    int widest = 0;
    for (char* line = text; line != nullptr; ++count) {
        char* next = std::strchr(line, '\n');
        if (next)
            *next++ = '\0';
        if (count == lineCountMax)
            return 0;
        const size_t kept = strnlen(line, hostDialogTextSize - 1);
        std::memcpy(box.lines[count], line, kept);
        box.lines[count][kept] = '\0';
        const int width = unitsOf(hostDialogTextWidth(box.lines[count]), baseX, 4);
        widest = width > widest ? width : widest;
        box.controls[count] = DialogControl{DialogControlKind::Label, IDC_STATIC, box.lines[count], margin,
                                            (short)(margin + count * pitch), (short)width, (short)pitch, 0};
        line = next;
    }
    int answers[buttonCountMax] = {};
    const int buttons = hostBoxButtons(type, answers);
    const int row = buttons * buttonWidth + (buttons - 1) * buttonGap;
    int width = (widest > row ? widest : row) + 2 * margin;
    width = width > minimumWidth ? width : minimumWidth;
    const int top = margin + count * pitch + margin;
    for (int i = 0; i < buttons; ++i)
        box.controls[count + i] =
            DialogControl{DialogControlKind::PushButton, answers[i], buttonText(answers[i]),
                          (short)((width - row) / 2 + i * (buttonWidth + buttonGap)), (short)top, buttonWidth,
                          buttonHeight, i == 0 ? (unsigned)DIALOG_DEFAULT : 0u};
    box.layout = DialogTemplate{(WORD)(firstTemplateId + depth), box.caption, "", (short)width,
                                (short)(top + buttonHeight + margin), box.controls, count + buttons};
    box.escapeAnswer = hostBoxEscapeAnswer(type);
    return 1;
}

INT_PTR boxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return 1;
    if (message != WM_COMMAND)
        return 0;
    // Esc and the close box give Cancel: the box's own Esc answer.
    const int id = LOWORD(wParam);
    EndDialog(dialog, id == IDCANCEL ? boxes[depth - 1].escapeAnswer : id);
    return 1;
}

} // namespace

// Blocks until answered: the message loop, and so the frame step, waits.
int hostSdlShowMessageBox(HWND owner, const char* textUtf8, const char* captionUtf8, UINT type)
{
    if (depth == maxDepth)
        return hostBoxFallback(textUtf8, captionUtf8, type);
    BoxDialog& box = boxes[depth];
    static char text[4096];
    if (!hostUtf8ToCp932(textUtf8, text, sizeof text) || !hostUtf8ToCp932(captionUtf8, box.caption, sizeof box.caption)
        || !layOut(box, text, type) || !hostRegisterDialogTemplate(&box.layout))
        return hostBoxFallback(textUtf8, captionUtf8, type);
    ++depth;
    const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(box.layout.id), owner, boxProcedure, 0);
    --depth;
    return answer > 0 ? (int)answer : hostBoxFallback(textUtf8, captionUtf8, type);
}

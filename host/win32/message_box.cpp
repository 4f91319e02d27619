#include "host/win32/message_box.h"

#include <cstdio>

#include "host/backend/backend_ops.h"
#include "host/win32/display_text.h"
#include "host/win32/user.h"

int hostBoxButtons(UINT type, int answers[3])
{
    switch (type & 0xF) {
    case MB_OKCANCEL:
        answers[0] = IDOK;
        answers[1] = IDCANCEL;
        return 2;
    case MB_YESNOCANCEL:
        answers[0] = IDYES;
        answers[1] = IDNO;
        answers[2] = IDCANCEL;
        return 3;
    case MB_YESNO:
        answers[0] = IDYES;
        answers[1] = IDNO;
        return 2;
    default:
        answers[0] = IDOK;
        return 1;
    }
}

int hostBoxEscapeAnswer(UINT type)
{
    int answers[3] = {};
    int count = hostBoxButtons(type, answers);
    return answers[count - 1];
}

namespace {

int boxesShowing;  // boxes opened from boxes count each

} // namespace

int hostBoxShowing()
{
    return boxesShowing > 0;
}

int hostBoxFallback(const char* textUtf8, const char* captionUtf8, UINT type)
{
    std::fprintf(stderr, "[%s] %s\n", captionUtf8, textUtf8);
    return hostBoxEscapeAnswer(type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    char textUtf8[4096];
    char captionUtf8[512];
    hostDisplayText(text, textUtf8, sizeof(textUtf8));
    // Windows captions a box without a caption "Error".
    hostDisplayText(caption ? caption : "Error", captionUtf8, sizeof(captionUtf8));
    ++boxesShowing;
    const int answer = hostBackendOps().showMessageBox(owner, textUtf8, captionUtf8, type);
    // What reached the other windows while the box was up is taken now, so
    // that it is dropped as input made during the box.
    hostBackendOps().pumpEvents();
    --boxesShowing;
    return answer;
}

/*
 * Measures dialog texts against the room in their controls. expectDialogTextsFit checks a dialog
 * that is already open; expectTemplateTextsFit opens one from its template, has a queued driver
 * run that check from inside the modal call, and closes it.
 */
#include "tests/support/dialog_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/backend/dialog_font.h"
#include "host/backend/headless.h"
#include "host/win32/dialog_state.h"

void expectDialogTextsFit(HWND window)
{
    const HostDialog* dialog = hostDialogFind(window);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < dialog->source->controlCount; ++i) {
        const DialogControlKind kind = dialog->source->controls[i].kind;
        // Edit controls are left out of the check.
        if (kind == DialogControlKind::Edit)
            continue;
        const RECT rect = hostDialogControlRect(*dialog, i);
        const int room = rect.right - rect.left - hostDialogTextIndent(kind);
        std::string text = dialog->controls[i].text;
        // Runs up to and including text.size(), so an empty text or one ending in a line break
        // still yields a last, empty line. "ab\ncd" gives 0 to 2, then 3 to 5; start becomes 6 and
        // the loop ends.
        for (size_t start = 0; start <= text.size();) {
            const size_t end = text.find('\n', start) == std::string::npos ? text.size() : text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            EXPECT_LE(hostDialogTextWidth(line.c_str()), room)
                << "dialog " << dialog->source->id << " control " << i << ": " << line;
            start = end + 1;
        }
    }
}

void expectTemplateTextsFit(WORD templateId)
{
    ASSERT_NE(hostDialogTemplate(templateId), nullptr) << templateId;
    // Queued first, since DialogBoxParamA doesn't return until EndDialog has been called.
    hostHeadlessQueueDialogDriver(
        [](HWND dialog, void*) {
            expectDialogTextsFit(dialog);
            EndDialog(dialog, 0);
        },
        nullptr);
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(templateId), nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; },
                    0);
}

/*
 * Registers a window class whose procedure logs each message and then lets DefWindowProcA handle
 * it. The log belongs to the class, not to one window: messages() and messagesOf() also return
 * what other recording windows received, told apart by hwnd.
 */
#include "tests/support/recording_window.h"

namespace {

std::vector<RecordedMessage>& log()
{
    static std::vector<RecordedMessage> messages;
    return messages;
}

LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the default handling, so a message sent from within it comes after the one
    // that caused it.
    log().push_back(RecordedMessage{hwnd, message, wParam, lParam});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

const char* RecordingWindow::className()
{
    return "Recording Window";
}

RecordingWindow::RecordingWindow(DWORD style, int width, int height, const char* title)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = 48;
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = className();
    RegisterClassExA(&wc);  // fails harmlessly when already registered
    // Cleared before the creation, so the new window's creation messages are kept; records of
    // earlier recording windows are lost.
    log().clear();
    handle = CreateWindowExA(0, className(), title, style, 0, 0, width, height, nullptr, nullptr,
                             nullptr, nullptr);
}

RecordingWindow::~RecordingWindow()
{
    // A test may have destroyed the window already.
    if (IsWindow(handle))
        DestroyWindow(handle);
}

const std::vector<RecordedMessage>& RecordingWindow::messages() const
{
    return log();
}

std::vector<RecordedMessage> RecordingWindow::messagesOf(UINT message) const
{
    std::vector<RecordedMessage> found;
    for (const RecordedMessage& recorded : log()) {
        if (recorded.message == message)
            found.push_back(recorded);
    }
    return found;
}

void RecordingWindow::clear()
{
    log().clear();
}

int RecordingWindow::pumpAll()
{
    int count = 0;
    MSG msg;
    // Looks without removing, as taking the message at once would pull WM_QUIT off the queue too.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        DispatchMessageA(&msg);
        ++count;
    }
    return count;
}

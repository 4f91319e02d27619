// A window whose procedure records every message it receives, for tests of the
// host layer and of code that talks to windows. Unhandled messages go on to
// DefWindowProcA, so WM_CLOSE destroys the window as on Windows.
#pragma once

#include <vector>

#include "host/win32/win32.h"

struct RecordedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindow {
public:
    // Registers the class (once per host reset) and creates a top-level window.
    explicit RecordingWindow(DWORD style = WS_CAPTION | WS_SYSMENU, int width = 806,
                             int height = 629, const char* title = "recorder");
    virtual ~RecordingWindow();

    HWND hwnd() const { return handle; }
    const std::vector<RecordedMessage>& messages() const;
    // The recorded messages of one kind, in order.
    std::vector<RecordedMessage> messagesOf(UINT message) const;
    void clear();
    // Removes and dispatches queued messages until none is left or WM_QUIT is
    // next (it stays queued). WM_PAINT is included; the default procedure
    // validates the window. Returns the count.
    int pumpAll();

    static const char* className();

private:
    HWND handle;
};

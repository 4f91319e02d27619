// The table through which every part of the game receives window messages.
#pragma once

#include "host/win32/win32.h"

typedef LRESULT (*MessageHandler)(HWND window, WPARAM wParam, LPARAM lParam);

struct MessageHandlerRecord {
    UINT message;
    MessageHandler handler;
};

// Replaces the handler of a message that has one, else appends a record.
// Returns 1, or 0 when the table could not grow.
int registerMessageHandler(UINT message, MessageHandler handler);
// The handler of the first record for the message, or null.
MessageHandler findMessageHandler(UINT message);
int messageHandlerCount();
// Frees the table; called when the main window is destroyed.
void releaseMessageHandlers();

// 1 while the game window is the active window.
extern DWORD windowActive;

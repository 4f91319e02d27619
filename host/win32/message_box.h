// What both backends share about message boxes (internal to host/).
#pragma once

#include "host/win32/types.h"

// The buttons of a box type (MB_OK, MB_OKCANCEL, MB_YESNOCANCEL, MB_YESNO; any
// other type shows OK): their answers in screen order, the first being the
// Enter default. Returns the count.
int hostBoxButtons(UINT type, int answers[3]);
// The answer of Esc or of closing the box: OK, No, or Cancel where there is one.
int hostBoxEscapeAnswer(UINT type);
// A box that cannot be shown: its texts go to stderr and the Esc answer is taken.
int hostBoxFallback(const char* textUtf8, const char* captionUtf8, UINT type);

// 1 while a message box is showing: input for every window of ours is then
// not the user's answer to it.
int hostBoxShowing();

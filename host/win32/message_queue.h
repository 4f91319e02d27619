// Host's one message queue (internal to host/). Posted messages come out in
// order; WM_QUIT only when no posted message is left, then WM_PAINT for a
// window that needs painting, as Windows orders them.
#pragma once

#include "host/win32/user.h"

// FALSE when the queue is full. A mouse move right behind another for the same
// window replaces it, as Windows merges moves.
BOOL hostQueuePost(const MSG& msg);
void hostQueueReset();

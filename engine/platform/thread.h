// One worker thread of the operating system.
#pragma once

#include "host/win32/threads.h"

class Thread {
public:
    Thread();
    virtual ~Thread();

    // 1 when the thread was created; 0 on failure or while a thread is held.
    int start(LPTHREAD_START_ROUTINE routine, LPVOID parameter);
    // Waits for the routine to return, however long it takes: the owner frees
    // what the thread uses right after, so giving up early is never safe. 1.
    int join();

    HANDLE handle;
    DWORD id;
};

// Windows threads and events: the waitable objects the game and the sound layer
// use. Handles of both kinds are closed with CloseHandle; a thread's handle
// becomes signalled when its routine returns, and stays so.
#pragma once

#include "host/win32/types.h"

typedef size_t SIZE_T;
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

// Only flags 0 (run at once) is offered; anything else fails. The stack size is
// a hint, as it is on Windows, and the default stack is always used.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                    LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags,
                    LPDWORD threadId);
DWORD GetCurrentThreadId();

// Unnamed events only: a name makes the call fail.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                    LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// A successful wait on an auto-reset event resets it.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Wait for any (result WAIT_OBJECT_0 + the lowest signalled index) or for all.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                             DWORD milliseconds);

// Closing a running thread's handle lets the thread run on; an object lives
// until its handle is closed and nobody waits on it or runs in it.
BOOL CloseHandle(HANDLE handle);

// Tests: make the following CreateThread calls fail (1) or succeed again (0).
void hostThreadsSetCreateFailure(int fail);

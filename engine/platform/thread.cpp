#include "engine/platform/thread.h"

Thread::Thread() : handle(nullptr), id(0)
{
}

Thread::~Thread()
{
}

int Thread::start(LPTHREAD_START_ROUTINE routine, LPVOID parameter)
{
    // A second start would lose the handle of the first thread, which could
    // then never be joined.
    if (handle != nullptr)
        return 0;
    handle = CreateThread(nullptr, 0, routine, parameter, 0, &id);
    return handle != nullptr ? 1 : 0;
}

int Thread::join()
{
    if (handle != nullptr) {
        WaitForSingleObject(handle, INFINITE);
        CloseHandle(handle);
        handle = nullptr;
    }
    return 1;
}

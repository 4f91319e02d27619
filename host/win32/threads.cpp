// Threads and events over pthreads. Every waitable object is guarded by one
// lock and one condition: the program waits on few objects, and one lock makes
// waiting for several of them at once simple and exact.
#include "host/win32/threads.h"

#include "host/win32/file_handles.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unordered_set>

// One type serves both kinds of object. Once the object is shared, signalled, handleOpen and users
// change only under the Waitables lock; it is deleted when handleOpen and users are both 0,
// whichever gets there last.
struct HostHandle {
    enum Kind { KindThread, KindEvent };
    Kind kind;
    int manualReset;
    int signalled;
    int handleOpen;
    // Waiters inside a wait, plus 1 for a thread that is still running.
    int users;
    // From here on the fields matter to threads only; events leave them null and 0.
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
    DWORD threadId;
};

namespace {

struct Waitables {
    std::mutex lock;
    std::condition_variable changed;
    // Handles not yet closed. A lookup compares pointer values without reading the object, so a
    // handle whose object is already deleted can be turned away.
    std::unordered_set<HANDLE> open;
};

// Never destroyed: a detached thread may still signal while the program exits.
Waitables& waitables()
{
    static Waitables* instance = new Waitables();
    return *instance;
}

std::atomic<int> createFailure{0};
std::atomic<DWORD> nextThreadId{1};
// 0 means no id yet: threadEntry sets it for threads started here, GetCurrentThreadId on first use
// for others, such as the main thread.
thread_local DWORD currentThreadId = 0;

// Caller holds the lock.
int isOpen(HANDLE handle)
{
    return handle != nullptr && waitables().open.count(handle) != 0;
}

// Caller holds the lock.
void freeIfUnused(HANDLE handle)
{
    if (!handle->handleOpen && handle->users == 0)
        delete handle;
}

// The routine runs without the lock, so it may itself wait, signal or create threads. Its end is
// then published in one locked step; if the handle was closed meanwhile, the object is deleted
// here. The routine's return value is not kept.
void* threadEntry(void* argument)
{
    HANDLE self = static_cast<HANDLE>(argument);
    currentThreadId = self->threadId;
    self->routine(self->parameter);
    Waitables& w = waitables();
    std::lock_guard<std::mutex> guard(w.lock);
    self->signalled = 1;
    self->users--;
    w.changed.notify_all();
    freeIfUnused(self);
    return nullptr;
}

// Caller holds the lock. The index of the object that satisfies the wait
// (0 for a wait for all), or -1.
int readyIndex(DWORD count, const HANDLE* handles, BOOL waitAll)
{
    // With signalled states 0, 1, 1 a wait for any gives 1, while a wait for all stops at the
    // first object and gives -1.
    for (DWORD i = 0; i < count; i++) {
        if (!handles[i]->signalled) {
            if (waitAll)
                return -1;
        } else if (!waitAll) {
            return (int)i;
        }
    }
    return waitAll ? 0 : -1;
}

// Caller holds the lock. Threads and manual-reset events stay signalled and let every waiter
// through; an auto-reset event lets one wait through per signal.
void consume(HANDLE handle)
{
    if (handle->kind == HostHandle::KindEvent && !handle->manualReset)
        handle->signalled = 0;
}

int hasDuplicates(DWORD count, const HANDLE* handles)
{
    for (DWORD i = 0; i < count; i++)
        for (DWORD j = i + 1; j < count; j++)
            if (handles[i] == handles[j])
                return 1;
    return 0;
}

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD flags, LPDWORD threadId)
{
    if (routine == nullptr || flags != 0 || createFailure.load())
        return nullptr;
    // users starts at 1 for the thread itself, before it runs, so that its own decrement at the
    // end is always matched.
    HANDLE thread = new HostHandle{HostHandle::KindThread, 1, 0, 1, 1, routine, parameter,
                                   nextThreadId.fetch_add(1)};
    Waitables& w = waitables();
    {
        std::lock_guard<std::mutex> guard(w.lock);
        w.open.insert(thread);
    }
    pthread_t native;
    if (pthread_create(&native, nullptr, threadEntry, thread) != 0) {
        // No thread started, so nobody would drop its user count: the object is deleted directly,
        // not through freeIfUnused.
        std::lock_guard<std::mutex> guard(w.lock);
        w.open.erase(thread);
        delete thread;
        return nullptr;
    }
    pthread_detach(native);
    // The routine may have returned already, but the open handle still keeps the object alive for
    // this read.
    if (threadId != nullptr)
        *threadId = thread->threadId;
    return thread;
}

DWORD GetCurrentThreadId()
{
    if (currentThreadId == 0)
        currentThreadId = nextThreadId.fetch_add(1);
    return currentThreadId;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    if (name != nullptr)
        return nullptr;
    HANDLE event = new HostHandle{HostHandle::KindEvent, manualReset ? 1 : 0,
                                  initialState ? 1 : 0, 1, 0, nullptr, nullptr, 0};
    Waitables& w = waitables();
    std::lock_guard<std::mutex> guard(w.lock);
    w.open.insert(event);
    return event;
}

static BOOL setSignalled(HANDLE event, int signalled)
{
    Waitables& w = waitables();
    std::lock_guard<std::mutex> guard(w.lock);
    if (!isOpen(event) || event->kind != HostHandle::KindEvent)
        return FALSE;
    event->signalled = signalled;
    // All objects share one condition, so everyone is woken: a single wake could go to a waiter
    // for another object.
    if (signalled)
        w.changed.notify_all();
    return TRUE;
}

BOOL SetEvent(HANDLE event)
{
    return setSignalled(event, 1);
}

BOOL ResetEvent(HANDLE event)
{
    return setSignalled(event, 0);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                             DWORD milliseconds)
{
    if (handles == nullptr || count == 0 || count > MAXIMUM_WAIT_OBJECTS)
        return WAIT_FAILED;
    Waitables& w = waitables();
    std::unique_lock<std::mutex> guard(w.lock);
    for (DWORD i = 0; i < count; i++)
        if (!isOpen(handles[i]))
            return WAIT_FAILED;
    if (waitAll && hasDuplicates(count, handles))
        return WAIT_FAILED;

    // Held while waiting, so that a CloseHandle meanwhile frees nothing under us.
    for (DWORD i = 0; i < count; i++)
        handles[i]->users++;
    // Fixed once before the loop, so that wakes meant for other objects do not lengthen the
    // timeout.
    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds(milliseconds);
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        // Tested before any waiting, so a timeout of 0 polls the objects.
        int index = readyIndex(count, handles, waitAll);
        if (index >= 0) {
            // Events are reset only once all objects are signalled together; a wait for all that
            // times out has consumed nothing.
            if (waitAll) {
                for (DWORD i = 0; i < count; i++)
                    consume(handles[i]);
            } else {
                consume(handles[index]);
            }
            result = WAIT_OBJECT_0 + (DWORD)index;
            break;
        }
        // A wake proves nothing by itself, so the loop tests again. After a timeout the objects
        // are tested once more, and a signal that arrived right at the deadline still counts as
        // success.
        if (milliseconds == INFINITE) {
            w.changed.wait(guard);
        } else if (w.changed.wait_until(guard, deadline) == std::cv_status::timeout
                   && readyIndex(count, handles, waitAll) < 0) {
            break;
        }
    }
    // A handle listed twice in a wait for any was counted twice, so the first pass leaves one user
    // and the object is still there for the second.
    for (DWORD i = 0; i < count; i++) {
        handles[i]->users--;
        freeIfUnused(handles[i]);
    }
    return result;
}

BOOL CloseHandle(HANDLE handle)
{
    // File handles are tried first; what is not one is looked up among the waitable objects.
    if (hostCloseFileHandle(handle))
        return TRUE;
    Waitables& w = waitables();
    std::lock_guard<std::mutex> guard(w.lock);
    if (!isOpen(handle))
        return FALSE;
    // Later calls fail from here on, while waits already inside and a running thread keep the
    // object through users.
    w.open.erase(handle);
    handle->handleOpen = 0;
    freeIfUnused(handle);
    return TRUE;
}

void hostThreadsSetCreateFailure(int fail)
{
    createFailure.store(fail ? 1 : 0);
}

/*
 * Runs real threads against the Win32-style calls for threads, events and waits, and checks what
 * each wait returns and which signals it uses up. The worker procedures get a pointer to a
 * WorkerData on the test's stack: they wait on its go event, store what they saw, and report
 * through done or simply by ending. A test therefore has to wait for the thread or for done before
 * its WorkerData goes out of scope. Thread creation can also be made to fail through a global
 * switch, which the fixture turns off after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "host/win32/threads.h"

namespace {

struct WorkerData {
    // The worker waits on go and sets done afterwards. done may stay null when the test waits on
    // the thread handle instead.
    HANDLE go = nullptr;
    HANDLE done = nullptr;
    // This and waitResult are plain fields written by the worker, so read them only after a
    // successful wait on the thread or on done: that wait orders the write before the read.
    DWORD seenId = 0;
    // Differs from WAIT_OBJECT_0, WAIT_TIMEOUT and WAIT_FAILED, so a worker that never stored its
    // result cannot pass a check.
    DWORD waitResult = 0xDEAD;
    DWORD waitMilliseconds = INFINITE;
    // Atomic because a test reads it while the worker may still be running.
    std::atomic<int> finished{0};
};

DWORD recordId(LPVOID parameter)
{
    WorkerData* data = static_cast<WorkerData*>(parameter);
    data->seenId = GetCurrentThreadId();
    data->finished = 1;
    return 0;
}

// Waits for go, then answers on done.
DWORD waitThenAnswer(LPVOID parameter)
{
    WorkerData* data = static_cast<WorkerData*>(parameter);
    data->waitResult = WaitForSingleObject(data->go, data->waitMilliseconds);
    data->finished = 1;
    // Last: once done is set the test may drop data.
    if (data->done != nullptr)
        SetEvent(data->done);
    return 0;
}

class ThreadsTest : public testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early. A failure setting left on would make
    // CreateThread fail in the tests that follow.
    void TearDown() override { hostThreadsSetCreateFailure(0); }
};

TEST_F(ThreadsTest, ThreadRunsWithItsIdAndItsHandleStaysSignalled)
{
    WorkerData data;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, recordId, &data, 0, &id);
    ASSERT_NE(thread, nullptr);
    // Waiting for the thread comes before the reads of data below, and it keeps data alive for as
    // long as the worker uses it.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(data.finished.load(), 1);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(data.seenId, id);
    EXPECT_NE(GetCurrentThreadId(), id);
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    // A finished thread is signalled for good.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
    // The first close ended the handle, so a second one must report failure.
    EXPECT_FALSE(CloseHandle(thread));
}

TEST_F(ThreadsTest, WaitOnARunningThreadTimesOutUntilItEnds)
{
    WorkerData data;
    // Auto-reset and not signalled: the worker stays blocked until SetEvent is called below.
    data.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, waitThenAnswer, &data, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Neither timeout depends on speed: the worker cannot end before go is set. The first wait
    // only polls, the second really waits for 20 ms.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    EXPECT_EQ(data.finished.load(), 0);
    EXPECT_TRUE(SetEvent(data.go));
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(data.waitResult, WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(data.go);
}

TEST_F(ThreadsTest, EventsFollowTheirResetKindAndInitialState)
{
    // Waits with no delay: twice as created, twice after SetEvent, once after ResetEvent.
    struct Case {
        BOOL manualReset;
        BOOL initialState;
        // Results in the order of the five waits below. SetEvent comes between the second and
        // third, ResetEvent before the last.
        DWORD expected[5];
    };
    // Take the second row, an auto-reset event created signalled: the first wait uses up the
    // signal and the second times out, SetEvent allows exactly one more, and the last times out.
    // With manual reset the waits take nothing, so only ResetEvent ends the signal.
    const Case cases[] = {
        {FALSE, FALSE, {WAIT_TIMEOUT, WAIT_TIMEOUT, WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_TIMEOUT}},
        {FALSE, TRUE, {WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_TIMEOUT}},
        {TRUE, FALSE, {WAIT_TIMEOUT, WAIT_TIMEOUT, WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_TIMEOUT}},
        {TRUE, TRUE, {WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_TIMEOUT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "manual " << c.manualReset << " initial " << c.initialState);
        HANDLE event = CreateEventA(nullptr, c.manualReset, c.initialState, nullptr);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.expected[0]);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.expected[1]);
        EXPECT_TRUE(SetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), c.expected[2]);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.expected[3]);
        EXPECT_TRUE(ResetEvent(event));
        EXPECT_EQ(WaitForSingleObject(event, 0), c.expected[4]);
        EXPECT_TRUE(CloseHandle(event));
    }
}

TEST_F(ThreadsTest, SetEventWakesAWaiterOnAnotherThread)
{
    WorkerData data;
    // go is auto-reset so that the worker's wait uses its signal up, which is checked at the end.
    // done is manual-reset and stays set once the worker has answered.
    data.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    data.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, waitThenAnswer, &data, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The worker may not have reached its wait yet. The event keeps the signal until someone takes
    // it, so both orders give the same result.
    EXPECT_TRUE(SetEvent(data.go));
    // A limit of five seconds makes a lost wake-up fail the test instead of hanging it.
    EXPECT_EQ(WaitForSingleObject(data.done, 5000), WAIT_OBJECT_0);
    // done is set before the worker procedure returns, so the thread itself is waited for as well.
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(data.waitResult, WAIT_OBJECT_0);
    // The waiter took the auto-reset event's signal.
    EXPECT_EQ(WaitForSingleObject(data.go, 0), WAIT_TIMEOUT);
    CloseHandle(thread);
    CloseHandle(data.go);
    CloseHandle(data.done);
}

TEST_F(ThreadsTest, WaitForAnyGivesTheLowestSignalledIndexAndTakesOnlyThatSignal)
{
    HANDLE events[3];
    for (HANDLE& event : events)
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
    // Signalled in descending order, so that index order and signal order disagree. The first wait
    // must return 1 and leave event 2 set, the second returns 2, and the third finds nothing.
    SetEvent(events[2]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 10), WAIT_TIMEOUT);
    for (HANDLE event : events)
        CloseHandle(event);
}

TEST_F(ThreadsTest, WaitForAllNeedsEverySignalAndTakesThemAll)
{
    // One auto-reset and one manual-reset event, to show that a successful wait for all treats
    // each by its own kind.
    HANDLE events[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr),
                        CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    SetEvent(events[0]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 10), WAIT_TIMEOUT);
    // A failed wait for all takes nothing.
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0);
    // The single wait above took the signal, so it has to be set again.
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_OBJECT_0);
    // The wait for all used up the auto-reset signal, while the manual-reset event is still set.
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_OBJECT_0);
    for (HANDLE event : events)
        CloseHandle(event);
}

TEST_F(ThreadsTest, BadArgumentsFail)
{
    // Created signalled, so a wait on it would succeed at once. The failures below then come from
    // the arguments and not from a missing signal.
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    HANDLE closed = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(closed);
    // One handle more than a single call may wait for.
    std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, event);
    HANDLE twice[2] = {event, event};
    HANDLE withClosed[2] = {event, closed};

    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    // With INFINITE, a closed handle has to be refused at once, or the test would never return.
    EXPECT_EQ(WaitForSingleObject(closed, INFINITE), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(0, &event, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(1, nullptr, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects((DWORD)tooMany.size(), tooMany.data(), FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    // The first handle is signalled, yet the call must fail: one bad handle spoils the whole list,
    // even when waiting for any.
    EXPECT_EQ(WaitForMultipleObjects(2, withClosed, FALSE, INFINITE), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(closed));
    EXPECT_FALSE(ResetEvent(nullptr));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "named"), nullptr);

    WorkerData data;
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, &data, 0, nullptr), nullptr);
    EXPECT_EQ(CreateThread(nullptr, 0, recordId, &data, 4, nullptr), nullptr);
    hostThreadsSetCreateFailure(1);
    // The same arguments succeed below once the switch is off, so the switch alone causes this
    // failure.
    EXPECT_EQ(CreateThread(nullptr, 0, recordId, &data, 0, nullptr), nullptr);
    hostThreadsSetCreateFailure(0);
    HANDLE thread = CreateThread(nullptr, 0, recordId, &data, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The handle is valid but belongs to a thread, and only events can be set.
    EXPECT_FALSE(SetEvent(thread));
    // recordId writes into data, so the thread has to end before data does.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(event);
}

TEST_F(ThreadsTest, ClosingHandlesInUseFreesNothingUnderTheirUsers)
{
    // A thread whose handle is closed at once runs to its end.
    WorkerData running;
    running.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    running.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, waitThenAnswer, &running, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // go is not set yet, so the worker is certainly still running when its handle is closed.
    EXPECT_TRUE(CloseHandle(thread));
    SetEvent(running.go);
    // With the thread handle gone, done is the only way left to learn that the worker is finished
    // with running.
    EXPECT_EQ(WaitForSingleObject(running.done, 5000), WAIT_OBJECT_0);

    // An event closed while another thread waits on it stays alive for that wait.
    WorkerData waiting;
    waiting.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Once go is closed nobody can signal it, so the worker's wait needs a limit of its own to
    // end.
    waiting.waitMilliseconds = 50;
    HANDLE waiter = CreateThread(nullptr, 0, waitThenAnswer, &waiting, 0, nullptr);
    ASSERT_NE(waiter, nullptr);
    EXPECT_TRUE(CloseHandle(waiting.go));
    EXPECT_EQ(WaitForSingleObject(waiter, 5000), WAIT_OBJECT_0);
    // The result depends on which thread is first: WAIT_TIMEOUT if the wait had begun before the
    // close, WAIT_FAILED if the handle was already closed.
    EXPECT_TRUE(waiting.waitResult == WAIT_TIMEOUT || waiting.waitResult == WAIT_FAILED);
    CloseHandle(waiter);
    CloseHandle(running.go);
    CloseHandle(running.done);
}

} // namespace

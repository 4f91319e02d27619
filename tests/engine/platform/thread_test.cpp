/*
 * Runs Thread with a real worker that waits on an event, and checks its handle before, during and
 * after the run. The fixture owns the event and the Work record, the worker fills in the record,
 * and the tests read it after join.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "engine/platform/thread.h"

namespace {

// seenId is a plain field, so it is read only once join has returned.
struct Work {
    HANDLE release = nullptr;
    DWORD seenId = 0;
    std::atomic<int> done{0};
};

// Stays busy until the test lets it go, or a while at most.
DWORD slowWorker(LPVOID parameter)
{
    Work* work = static_cast<Work*>(parameter);
    work->seenId = GetCurrentThreadId();
    WaitForSingleObject(work->release, 100);
    work->done = 1;
    return 0;
}

class ThreadTest : public testing::Test {
protected:
    // Manual reset, initially unset: once signalled it stays so, even if the worker has not
    // reached its wait yet.
    void SetUp() override { work.release = CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    void TearDown() override
    {
        // Clears the forced failure even when a test stops early, so it cannot reach the next one.
        hostThreadsSetCreateFailure(0);
        CloseHandle(work.release);
    }
    Work work;
};

TEST_F(ThreadTest, StartedWorkerIsJoinedOnlyAfterItEnds)
{
    Thread thread;
    EXPECT_EQ(thread.handle, nullptr);
    ASSERT_EQ(thread.start(slowWorker, &work), 1);
    EXPECT_NE(thread.handle, nullptr);
    // Nobody sets the event here, so the worker ends by its 100 ms timeout. A join that returned
    // early would find done still 0.
    EXPECT_EQ(thread.join(), 1);
    EXPECT_EQ(work.done.load(), 1);
    EXPECT_EQ(work.seenId, thread.id);
    EXPECT_EQ(thread.handle, nullptr);
    // Joining again, or with no thread, is harmless.
    EXPECT_EQ(thread.join(), 1);
}

TEST_F(ThreadTest, SecondStartWhileAThreadIsHeldFails)
{
    Thread thread;
    ASSERT_EQ(thread.start(slowWorker, &work), 1);
    HANDLE first = thread.handle;
    EXPECT_EQ(thread.start(slowWorker, &work), 0);
    EXPECT_EQ(thread.handle, first);
    SetEvent(work.release);
    thread.join();
    EXPECT_EQ(work.done.load(), 1);
}

TEST_F(ThreadTest, FailedCreationLeavesNoHandle)
{
    Thread thread;
    hostThreadsSetCreateFailure(1);
    EXPECT_EQ(thread.start(slowWorker, &work), 0);
    EXPECT_EQ(thread.handle, nullptr);
    EXPECT_EQ(thread.join(), 1);
    hostThreadsSetCreateFailure(0);
    EXPECT_EQ(thread.start(slowWorker, &work), 1);
    SetEvent(work.release);
    thread.join();
}

} // namespace

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "host/backend/headless.h"
#include "host/win32/win32.h"
#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"

namespace {

class SingleInstanceTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        hostHeadlessUseInstanceLocks(1);
    }

    // A child process that opens a window with this title and keeps it open
    // until release() is called. Returns 0 when the child did not get its window.
    int startChildWindow(const std::string& title)
    {
        int ready[2];
        int hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0)
            return 0;
        child = fork();
        if (child < 0)
            return 0;
        if (child == 0) {
            close(ready[0]);
            close(hold[1]);
            RecordingWindow window(WS_POPUP, 10, 10, title.c_str());
            char byte = window.hwnd() ? 1 : 0;
            if (write(ready[1], &byte, 1) != 1)
                _exit(2);
            if (read(hold[0], &byte, 1) < 0)  // returns when the parent closes its end
                _exit(3);
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        holdFd = hold[1];
        char byte = 0;
        bool opened = read(ready[0], &byte, 1) == 1 && byte == 1;
        close(ready[0]);
        return opened;
    }

    // Lets the child close its window and end; 1 when it ended cleanly.
    int release()
    {
        close(holdFd);
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    pid_t child = -1;
    int holdFd = -1;
};

TEST_F(SingleInstanceTest, AWindowOfAnotherProcessIsFoundUntilThatProcessEnds)
{
    std::string title = "single instance " + std::to_string(getpid());
    ASSERT_EQ(FindWindowA(RecordingWindow::className(), title.c_str()), nullptr);
    ASSERT_TRUE(startChildWindow(title));

    HWND found = FindWindowA(RecordingWindow::className(), title.c_str());
    EXPECT_NE(found, nullptr);
    EXPECT_FALSE(IsWindow(found)) << "a stand-in handle, not a window of ours";
    EXPECT_NE(FindWindowA("recording WINDOW", title.c_str()), nullptr) << "class without case";
    EXPECT_EQ(FindWindowA(RecordingWindow::className(), (title + "x").c_str()), nullptr);

    ASSERT_TRUE(release());
    EXPECT_EQ(FindWindowA(RecordingWindow::className(), title.c_str()), nullptr);
}

TEST_F(SingleInstanceTest, OwnWindowTakesTheLockAndGivesItBackWhenDestroyed)
{
    std::string title = "own lock " + std::to_string(getpid());
    {
        RecordingWindow window(WS_POPUP, 10, 10, title.c_str());
        EXPECT_EQ(FindWindowA(RecordingWindow::className(), title.c_str()), window.hwnd());
    }
    EXPECT_EQ(FindWindowA(RecordingWindow::className(), title.c_str()), nullptr);
}

TEST_F(SingleInstanceTest, HeadlessRunsShareNoLocksUnlessAsked)
{
    std::string title = "unshared " + std::to_string(getpid());
    hostHeadlessUseInstanceLocks(0);  // the child inherits the setting
    ASSERT_TRUE(startChildWindow(title));
    hostHeadlessUseInstanceLocks(1);  // look for a lock: the child took none
    EXPECT_EQ(FindWindowA(RecordingWindow::className(), title.c_str()), nullptr);
    ASSERT_TRUE(release());
}

} // namespace

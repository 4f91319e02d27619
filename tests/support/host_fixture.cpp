/*
 * Gives each test a reset host and turns unexpected message boxes and dialogs into test failures.
 * Derived fixtures that override SetUp or TearDown must call these, or the handlers and the final
 * checks are lost.
 */
#include "tests/support/host_fixture.h"

#include "host/backend/headless.h"
#include "host/win32/message_box.h"

namespace {

int failUnexpectedBox(const HostBoxRecord& box)
{
    ADD_FAILURE() << "unexpected message box [" << box.caption << "] " << box.text;
    // The failure is only recorded, so the box still needs an answer for the calling code to
    // continue.
    return hostBoxEscapeAnswer(box.flags);
}

void failUnexpectedDialog(const HostDialogRecord& dialog)
{
    ADD_FAILURE() << "unexpected dialog " << dialog.templateId;
}

} // namespace

void HostFixture::SetUp()
{
    hostHeadlessReset();
    hostHeadlessSetUnexpectedBoxHandler(failUnexpectedBox);
    hostHeadlessSetUnexpectedDialogHandler(failUnexpectedDialog);
}

void HostFixture::TearDown()
{
    // The queues are counted before the reset.
    EXPECT_EQ(hostHeadlessQueuedBoxAnswers(), 0) << "a queued message box answer was not used";
    EXPECT_EQ(hostHeadlessQueuedDialogDrivers(), 0) << "a queued dialog driver was not used";
    hostHeadlessReset();
}

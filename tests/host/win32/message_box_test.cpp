/*
 * Checks how MessageBoxA is answered when no user is there: from a queue of answers first,
 * otherwise by a handler that runs while the box is up. Each box is logged with its text converted
 * to UTF-8, and the tests read that log. The handlers are plain functions without a context
 * argument, so they share state with their tests through variables at namespace scope.
 */
#include <gtest/gtest.h>

#include "host/backend/headless.h"
#include "host/win32/message_box.h"
#include "host/win32/win32.h"
#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"

namespace {

class MessageBoxTest : public HostFixture {};

// "エラー" and "確認" in code page 932.
const char errorCp932[] = "\x83\x47\x83\x89\x81\x5b";
const char confirmCp932[] = "\x8a\x6d\x94\x46";

TEST_F(MessageBoxTest, AnswersComeFromTheQueueInOrderAndEveryBoxIsLogged)
{
    RecordingWindow window;
    // Answers must be queued beforehand, because MessageBoxA returns only once it has one.
    hostHeadlessQueueBoxAnswer(IDNO);
    hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(MessageBoxA(window.hwnd(), "quit?", confirmCp932, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, errorCp932, "ERROR", MB_OK), IDOK);

    ASSERT_EQ(hostHeadlessBoxCount(), 2);
    const HostBoxRecord* first = hostHeadlessBox(0);
    EXPECT_EQ(first->owner, window.hwnd());
    EXPECT_STREQ(first->text, "quit?");
    EXPECT_STREQ(first->caption, "確認");
    EXPECT_EQ(first->flags, (UINT)(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(first->answer, IDNO);
    const HostBoxRecord* second = hostHeadlessBox(1);
    EXPECT_EQ(second->owner, nullptr);
    EXPECT_STREQ(second->text, "エラー");
    // An index past the last box gives null.
    EXPECT_EQ(hostHeadlessBox(2), nullptr);
}

// Counts the calls of answerWithYes. The test resets it, since it outlives a single test.
int unexpectedSeen;
int answerWithYes(const HostBoxRecord& box)
{
    ++unexpectedSeen;
    EXPECT_STREQ(box.caption, "Display Change Error!!");
    return IDYES;
}

TEST_F(MessageBoxTest, BoxWithoutQueuedAnswerGoesToTheHandler)
{
    unexpectedSeen = 0;
    hostHeadlessSetUnexpectedBoxHandler(answerWithYes);
    // An MB_OK box has no Yes button, so IDYES can only have come from the handler.
    EXPECT_EQ(MessageBoxA(nullptr, "x", "Display Change Error!!", MB_OK), IDYES);
    EXPECT_EQ(unexpectedSeen, 1);
    EXPECT_EQ(hostHeadlessBox(0)->answer, IDYES);
}

TEST_F(MessageBoxTest, DefaultAnswerIsTheEscapeButton)
{
    struct Case {
        UINT type;
        int answer;
        int buttons;
    };
    // The escape answer is Cancel where the box has that button, No for a yes/no box, and OK when
    // it is the only one. The icon bits change neither the answer nor the button count.
    const Case cases[] = {
        {MB_OK, IDOK, 1},
        {MB_OK | MB_ICONERROR, IDOK, 1},
        {MB_YESNO | MB_ICONQUESTION, IDNO, 2},
        {MB_OKCANCEL, IDCANCEL, 2},
        {MB_YESNOCANCEL, IDCANCEL, 3},
    };
    for (const Case& c : cases) {
        // Room for three answers, the largest number of buttons in the table.
        int answers[3] = {};
        EXPECT_EQ(hostBoxButtons(c.type, answers), c.buttons) << c.type;
        EXPECT_EQ(hostBoxEscapeAnswer(c.type), c.answer) << c.type;
    }
    // The handler of a fresh host (no test fixture's) prints and takes that answer.
    hostHeadlessSetUnexpectedBoxHandler(nullptr);
    EXPECT_EQ(MessageBoxA(nullptr, "unanswered", "test", MB_YESNO), IDNO);
}

// The window that clickBesideTheBox clicks on. Set it before the box is shown.
HWND boxOwner;
// Clicks the owner beside the box, and lets go of a button held from before.
int clickBesideTheBox(const HostBoxRecord&)
{
    hostHeadlessMouseButton(boxOwner, VK_RBUTTON, 0, 20, 20);
    hostHeadlessMouseButton(boxOwner, VK_LBUTTON, 1, 20, 20);
    hostHeadlessMouseButton(boxOwner, VK_LBUTTON, 0, 20, 20);
    hostHeadlessMouseWheel(boxOwner, 1, 20, 20);
    return IDNO;
}

TEST_F(MessageBoxTest, PressesOnTheOwnerWhileTheBoxIsUpAreDropped)
{
    RecordingWindow window;
    boxOwner = window.hwnd();
    // Pressed before the box opens. The pump and clear that follow take this press out of the way,
    // so the log later holds only what came through during the box.
    hostHeadlessMouseButton(window.hwnd(), VK_RBUTTON, 1, 20, 20);
    window.pumpAll();
    window.clear();
    // The low bit of GetAsyncKeyState reports a press since the previous call. Reading it here
    // discards an earlier one, so the 0 expected below speaks only for the time of the box.
    GetAsyncKeyState(VK_LBUTTON);
    hostHeadlessSetUnexpectedBoxHandler(clickBesideTheBox);
    // No answer is queued, so the handler runs and its clicks arrive while the box is open.
    EXPECT_EQ(MessageBoxA(window.hwnd(), "quit?", "q", MB_YESNO), IDNO);
    window.pumpAll();
    EXPECT_TRUE(window.messagesOf(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(window.messagesOf(WM_LBUTTONUP).empty());
    EXPECT_TRUE(window.messagesOf(WM_MOUSEWHEEL).empty());
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0) << "not even latched";
    // The release has to get through, or the right button would seem held for good after the box
    // closes.
    EXPECT_EQ(window.messagesOf(WM_RBUTTONUP).size(), 1u) << "a button held from before is let go";
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON) & 0x8000, 0);
    // Once the box is gone the window takes clicks again.
    hostHeadlessMouseButton(window.hwnd(), VK_LBUTTON, 1, 20, 20);
    window.pumpAll();
    EXPECT_EQ(window.messagesOf(WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(MessageBoxTest, TextThatIsNotValidCodePage932KeepsItsAscii)
{
    hostHeadlessQueueBoxAnswer(IDOK);
    // 0x81 begins a two-byte character, but a space cannot be its second byte. Only the 0x81
    // becomes '?', and the space after it survives. The null caption falls back to "Error".
    MessageBoxA(nullptr, "bad \x81 end", nullptr, MB_OK);
    EXPECT_STREQ(hostHeadlessBox(0)->text, "bad ? end");
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "Error");
}

} // namespace

/*
 * Drives modal dialogs through the headless host and checks what the dialog procedure, the owner
 * window and the program see. A test queues a driver, then calls run(), which blocks in
 * DialogBoxParamA; the driver acts on the open dialog from inside that call, so it has to be
 * queued first. Drivers are lambdas without captures and hand results back through a context
 * pointer or a static. The procedure writes to the global log, which SetUp clears and loops that
 * compare commands clear again per row. A dialog its driver leaves open gets the close box, which
 * arrives as IDCANCEL.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/backend/headless.h"
#include "host/win32/dialog_state.h"
#include "host/win32/dialogs.h"
#include "host/win32/win32.h"
#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"

namespace {

const int EditId = 100;
const int OtherId = 300;
const WORD TemplateId = 900;

// The order matters: Tab follows it (edit, OK, Cancel, Other, then the radio buttons), and a group
// runs from one DIALOG_GROUP_START to the next, so 10 and 11 exclude each other while 12 and 13
// form a second group. The mouse test also relies on these rectangles.
const DialogControl testControls[] = {
    {DialogControlKind::Label, IDC_STATIC, "label", 7, 7, 100, 8, 0},
    {DialogControlKind::Edit, EditId, "", 7, 20, 100, 12, 0},
    {DialogControlKind::PushButton, IDOK, "OK", 7, 40, 50, 14, DIALOG_DEFAULT},
    {DialogControlKind::PushButton, IDCANCEL, "Cancel", 60, 40, 50, 14, 0},
    {DialogControlKind::PushButton, OtherId, "Other", 7, 60, 50, 14, 0},
    {DialogControlKind::GroupBox, IDC_STATIC, "group", 5, 75, 140, 40, 0},
    {DialogControlKind::RadioButton, 10, "a", 7, 80, 40, 10, DIALOG_GROUP_START},
    {DialogControlKind::RadioButton, 11, "b", 50, 80, 40, 10, 0},
    {DialogControlKind::RadioButton, 12, "c", 7, 92, 40, 10, DIALOG_GROUP_START},
    {DialogControlKind::RadioButton, 13, "d", 50, 92, 40, 10, 0},
    {DialogControlKind::CheckBox, 20, "e", 7, 104, 40, 10, 0},
};
const DialogTemplate testTemplate = {TemplateId, "Test", "font", 150, 120, testControls,
                                     (int)(sizeof testControls / sizeof testControls[0])};

// What the test procedure saw. It ends the dialog on OK, Cancel and Other
// with id * 10 + 1, unless it is stubborn.
struct ProcedureLog {
    LPARAM initParam;
    std::vector<WPARAM> commands;
    std::string editAtOk;
    // Nonzero makes the procedure record its commands without ending the dialog, so something else
    // has to end it.
    int stubborn;
};
// Global because a dialog procedure has no context argument of its own; it survives from one
// dialog to the next until it is assigned afresh.
ProcedureLog seen;

INT_PTR testProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        seen.initParam = lParam;
        // This initial text is not reported as a change: the first test expects the OK click to be
        // the sole command.
        SetDlgItemTextA(dialog, EditId, "abc");
        CheckDlgButton(dialog, 10, BST_CHECKED);
        // The second group is checked by message and the first by CheckDlgButton, so both ways of
        // setting a button are covered.
        SendDlgItemMessageA(dialog, 12, BM_SETCHECK, BST_CHECKED, 0);
        // A nonzero return from WM_INITDIALOG leaves the initial focus to the dialog manager,
        // which puts it on the edit box, the first control that takes it.
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    // The whole wParam is kept, since the high word holds the notification code that tells
    // EN_CHANGE from a click.
    seen.commands.push_back(wParam);
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        char text[64];
        GetDlgItemTextA(dialog, EditId, text, sizeof text);
        seen.editAtOk = text;
    }
    // The id can be read back from the result: OK (1) gives 11, Cancel (2) gives 21 and Other
    // (300) gives 3001.
    if (!seen.stubborn && (id == IDOK || id == IDCANCEL || id == OtherId))
        EndDialog(dialog, id * 10 + 1);
    return 1;
}

// Drops the notification codes, so a text change in the edit box shows up here as a plain EditId
// beside the button clicks.
std::vector<int> commandIds()
{
    std::vector<int> ids;
    for (WPARAM command : seen.commands)
        ids.push_back(LOWORD(command));
    return ids;
}

int unexpectedDialogs;

class DialogTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        seen = ProcedureLog{};
        unexpectedDialogs = 0;
        hostHeadlessSetUnexpectedDialogHandler([](const HostDialogRecord&) { ++unexpectedDialogs; });
        // The template is registered after the base fixture is up; without it every run() would
        // return -1 instead of opening, so a failure here stops the test.
        ASSERT_EQ(1, hostRegisterDialogTemplate(&testTemplate));
    }
    void TearDown() override
    {
        // A driver left in the queue means fewer dialogs opened than the test planned for, even if
        // its other checks passed.
        EXPECT_EQ(0, hostHeadlessQueuedDialogDrivers()) << "a queued dialog driver was not used";
        HostFixture::TearDown();
    }

    // Returns once the dialog has ended, so locals of the caller may safely be the driver's
    // context. The result is the value given to EndDialog, or -1 when the dialog did not open or
    // was forced shut.
    INT_PTR run(HWND owner, LPARAM param = 0)
    {
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(TemplateId), owner, testProcedure, param);
    }
};

// Values a driver copies out while the dialog is open. The tests compare them after run() returns,
// when the window and its controls can no longer be asked.
struct Observed {
    HWND dialog;
    std::string edit;
    UINT checks[5];
    // Looked up with an id the template does not contain, so null is expected.
    HWND missing;
    HWND present;
    // The length returned when the text is read into a buffer too small for it, with what arrived
    // there in shortText.
    UINT shortCopy;
    std::string shortText;
};

TEST_F(DialogTest, RunsModallyUntilEndDialogAndReturnsItsResult)
{
    RecordingWindow owner;
    Observed observed = {};
    hostHeadlessQueueDialogDriver(
        [](HWND dialog, void* context) {
            Observed& out = *static_cast<Observed*>(context);
            out.dialog = dialog;
            char text[64];
            GetDlgItemTextA(dialog, EditId, text, sizeof text);
            out.edit = text;
            const int ids[5] = {10, 11, 12, 13, 20};
            for (int i = 0; i < 5; ++i)
                out.checks[i] = IsDlgButtonChecked(dialog, ids[i]);
            out.missing = GetDlgItem(dialog, 999);
            out.present = GetDlgItem(dialog, EditId);
            // The click reaches the procedure as IDOK, which ends the dialog with 1 * 10 + 1 = 11.
            hostHeadlessDialogClick(dialog, IDOK);
        },
        &observed);
    EXPECT_EQ(11, run(owner.hwnd(), 1234));

    EXPECT_EQ(1234, seen.initParam);
    EXPECT_EQ("abc", observed.edit);
    // In the order 10, 11, 12, 13, 20: the two buttons checked during WM_INITDIALOG, one in each
    // group, and nothing else.
    const UINT expectedChecks[5] = {BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED,
                                    BST_UNCHECKED};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expectedChecks[i], observed.checks[i]) << i;
    EXPECT_EQ(nullptr, observed.missing);
    EXPECT_NE(nullptr, observed.present);
    EXPECT_EQ(std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED)}, seen.commands);

    ASSERT_EQ(1, hostHeadlessDialogCount());
    const HostDialogRecord* record = hostHeadlessDialog(0);
    EXPECT_EQ(TemplateId, record->templateId);
    EXPECT_EQ(owner.hwnd(), record->owner);
    EXPECT_STREQ("Test", record->caption);
    EXPECT_EQ(11, record->result);
    EXPECT_EQ(0, record->closeBoxUsed);
    // 150 x 120 dialog units of client area inside the caption frame.
    EXPECT_EQ(hostDialogUnitsToPixelsX(150) + 6, record->rect.right - record->rect.left);
    // Eight vertical units are 13 pixels, so 120 units are 195 and the whole window is 195 + 29 =
    // 224 pixels high.
    EXPECT_EQ(hostDialogUnitsToPixelsY(120) + 29, record->rect.bottom - record->rect.top);
    // The dialog's window is gone and the owner is active again.
    EXPECT_FALSE(IsWindow(observed.dialog));
    EXPECT_EQ(owner.hwnd(), GetActiveWindow());
    EXPECT_EQ(0, unexpectedDialogs);
}

TEST_F(DialogTest, RadioButtonsAndCheckBoxesAreAutomatic)
{
    std::vector<UINT> checks;
    hostHeadlessQueueDialogDriver(
        [](HWND dialog, void* context) {
            auto& out = *static_cast<std::vector<UINT>*>(context);
            const int ids[5] = {10, 11, 12, 13, 20};
            // Appends five states per call, so the vector ends up with ten values: the first five
            // after clicking 11 and 20, the last five after 13 and 20 again.
            auto snapshot = [&] {
                for (int id : ids)
                    out.push_back(IsDlgButtonChecked(dialog, id));
            };
            hostHeadlessDialogClick(dialog, 11);
            hostHeadlessDialogClick(dialog, 20);
            snapshot();
            hostHeadlessDialogClick(dialog, 13);
            hostHeadlessDialogClick(dialog, 20);
            snapshot();
            hostHeadlessDialogClick(dialog, IDCANCEL);
        },
        &checks);
    EXPECT_EQ(21, run(nullptr));
    // Each click checks its button and clears only the others of its group.
    const std::vector<UINT> expected = {0, 1, 1, 0, 1, /**/ 0, 1, 0, 1, 0};
    EXPECT_EQ(expected, checks);
    // A button that changes its own state still reports each click to the procedure, the second
    // click on 20 included.
    EXPECT_EQ((std::vector<int>{11, 20, 13, 20, IDCANCEL}), commandIds());
}

struct KeyCase {
    const char* name;
    std::vector<const char*> keys;
    std::vector<int> commands;
    INT_PTR result;
};

// Each row starts a new dialog with the focus in the edit box. In the last row four Tabs land on
// 10, the checked button of its group; Right moves the check to 11, which is reported as a
// command, and Escape then ends with 21.
TEST_F(DialogTest, KeysActAsOnWindows)
{
    const KeyCase cases[] = {
        {"Enter presses the default button", {"Return"}, {IDOK}, 11},
        {"Esc is Cancel", {"Escape"}, {IDCANCEL}, 21},
        // Focus starts at the edit box; Tab goes OK, Cancel, Other.
        {"Enter presses the focused button", {"Tab", "Tab", "Tab", "Return"}, {OtherId}, 3001},
        {"Space presses the focused button", {"Tab", "Tab", "Space"}, {IDCANCEL}, 21},
        // Tab reaches a radio group at its checked button; an arrow moves the check.
        {"arrows move within a radio group", {"Tab", "Tab", "Tab", "Tab", "Right", "Escape"},
         {11, IDCANCEL}, 21},
    };
    for (const KeyCase& c : cases) {
        // Without this the commands of earlier rows would still be in the list compared below.
        seen = ProcedureLog{};
        hostHeadlessQueueDialogDriver(
            [](HWND dialog, void* context) {
                // Every key is both pressed and let go, because a Windows button acts on Space at
                // the release, not at the press. For the key that closes the dialog, the release
                // comes after EndDialog has been called.
                for (const char* key : static_cast<const KeyCase*>(context)->keys) {
                    hostHeadlessKey(dialog, key, 1, 0);
                    hostHeadlessKey(dialog, key, 0, 0);
                }
            },
            const_cast<KeyCase*>(&c));
        EXPECT_EQ(c.result, run(nullptr)) << c.name;
        EXPECT_EQ(c.commands, commandIds()) << c.name;
    }
}

// A procedure that refuses the text on Enter (and shows why) keeps the
// dialog open: the player types on in the edit box without clicking into it.
TEST_F(DialogTest, EnterLeavesTheFocusInTheEditBox)
{
    // Set before run() so that Enter is recorded as IDOK but does not close the dialog.
    seen.stubborn = 1;
    Observed observed = {};
    hostHeadlessQueueDialogDriver(
        [](HWND dialog, void* context) {
            // Enter triggers OK although the edit box has the focus. If it moved the focus to the
            // button, the x typed next would not land after abc.
            hostDialogKey(*hostDialogFind(dialog), VK_RETURN);
            hostHeadlessDialogTypeText(dialog, "x");
            char text[64];
            GetDlgItemTextA(dialog, EditId, text, sizeof text);
            static_cast<Observed*>(context)->edit = text;
            // The stubborn procedure ends nothing, so the driver does it, with a value no button
            // would produce.
            EndDialog(dialog, 5);
        },
        &observed);
    EXPECT_EQ(5, run(nullptr));
    EXPECT_EQ((std::vector<int>{IDOK, EditId}), commandIds()) << "OK, then the change the typing made";
    EXPECT_EQ("abcx", observed.edit);
}

// The key events of one dialog, which need not be balanced: some rows leave the closing key down
// on purpose.
struct TypedCase {
    const char* name;
    const char* heldBefore;  // down when the dialog opens, or null
    std::vector<std::pair<const char*, int>> typed;  // key, down
};

// What the player types into a dialog is the dialog's own: once it has
// closed, the program's keyboard state shows none of it (as a press or a key
// still down), the key that closed it included; a key held since before it
// and let go in it is up.
TEST_F(DialogTest, KeysTypedIntoTheDialogAreNotSeenByTheProgramAfterIt)
{
    const TypedCase cases[] = {
        {"Enter closes it, let go after", nullptr, {{"Return", 1}}},
        {"Enter pressed and let go", nullptr, {{"Return", 1}, {"Return", 0}}},
        {"typing, then Esc", nullptr, {{"A", 1}, {"A", 0}, {"Tab", 1}, {"Tab", 0}, {"Escape", 1}}},
        {"Ctrl held before, let go in it", "Left Ctrl", {{"Left Ctrl", 0}, {"Escape", 1}, {"Escape", 0}}},
    };
    // Covers every key the rows use, with VK_CONTROL standing for the left Ctrl key.
    const BYTE watched[] = {VK_RETURN, VK_ESCAPE, 'A', VK_TAB, VK_CONTROL};
    RecordingWindow owner;
    ShowWindow(owner.hwnd(), SW_SHOW);
    for (const TypedCase& c : cases) {
        if (c.heldBefore)
            hostHeadlessKey(owner.hwnd(), c.heldBefore, 1, 0);
        // GetKeyboardState follows the messages a thread has taken from its queue, so the queue is
        // emptied before each snapshot. Taking a new one per row also keeps leftovers of earlier
        // rows out of the comparison.
        owner.pumpAll();
        BYTE before[256], after[256];
        ASSERT_TRUE(GetKeyboardState(before));
        hostHeadlessQueueDialogDriver(
            [](HWND dialog, void* context) {
                for (const auto& [key, down] : static_cast<const TypedCase*>(context)->typed)
                    hostHeadlessKey(dialog, key, down, 0);
            },
            const_cast<TypedCase*>(&c));
        run(owner.hwnd());
        owner.pumpAll();
        ASSERT_TRUE(GetKeyboardState(after));
        for (BYTE vk : watched) {
            // Bit 0x80 says the key is down and 0x01 is its toggle state. A Ctrl held before and
            // let go in the dialog loses the first and keeps the second, for example 0x81 becomes
            // 0x01; the other keys must be exactly as before.
            const BYTE expected = c.heldBefore && vk == VK_CONTROL ? (BYTE)(before[vk] & 0x01) : before[vk];
            EXPECT_EQ(expected, after[vk]) << c.name << ", key " << (int)vk;
        }
    }
}

struct MouseCase {
    const char* name;
    POINT down, up;  // dialog units
    std::vector<int> commands;
};

// Other spans 7 to 57 across and 60 to 74 down, so its row presses near one corner and releases
// near the opposite one. Only a click on OK or Other ends the dialog here; in the remaining rows
// the final IDCANCEL comes from the close box after the driver has returned.
TEST_F(DialogTest, MouseClicksPressWhatIsUnderBothPressAndRelease)
{
    const MouseCase cases[] = {
        {"OK", {31, 46}, {31, 46}, {IDOK}},
        {"the far corner of Other", {8, 61}, {56, 73}, {OtherId}},
        // Pressed on OK, released on Cancel: no button was clicked.
        {"dragged off", {31, 46}, {86, 46}, {IDCANCEL}},
        {"a radio button's text", {53, 83}, {53, 83}, {11, IDCANCEL}},
        {"the group frame", {133, 110}, {133, 110}, {IDCANCEL}},
    };
    for (const MouseCase& c : cases) {
        seen = ProcedureLog{};
        hostHeadlessQueueDialogDriver(
            [](HWND dialog, void* context) {
                const MouseCase& mouse = *static_cast<const MouseCase*>(context);
                // The rows are written in template coordinates, and the mouse events take client
                // pixels, so each point is converted at the press and at the release.
                hostHeadlessMouseButton(dialog, VK_LBUTTON, 1, hostDialogUnitsToPixelsX(mouse.down.x),
                                        hostDialogUnitsToPixelsY(mouse.down.y));
                hostHeadlessMouseButton(dialog, VK_LBUTTON, 0, hostDialogUnitsToPixelsX(mouse.up.x),
                                        hostDialogUnitsToPixelsY(mouse.up.y));
            },
            const_cast<MouseCase*>(&c));
        run(nullptr);
        EXPECT_EQ(c.commands, commandIds()) << c.name;
    }
}

TEST_F(DialogTest, DialogUnitsFollowTheDialogFontsAverageCharacter)
{
    // The packaged proportional gothic at 12 pixels: Latin letters average
    // 7 pixels (half of twice the average, rounded up) in a 13-pixel cell.
    EXPECT_EQ(7, hostDialogUnitsToPixelsX(4));
    EXPECT_EQ(13, hostDialogUnitsToPixelsY(8));
    // 139 * 7 / 4 is 243.25. Counting whole groups of four units first would give 34 * 7 = 238, so
    // the multiplication has to come before the division.
    EXPECT_EQ(243, hostDialogUnitsToPixelsX(139));
}

TEST_F(DialogTest, EditBoxKeepsWholeDoubleByteCharactersWithinItsLimit)
{
    // "あいう" in code page 932.
    static const char aiu[] = "\x82\xa0\x82\xa2\x82\xa4";
    Observed observed = {};
    hostHeadlessQueueDialogDriver(
        [](HWND dialog, void* context) {
            Observed& out = *static_cast<Observed*>(context);
            // The limit counts bytes. Of the six bytes set next, two characters (4 bytes) fit and
            // half of the third is not kept; the x then fills the fifth byte and the y is refused.
            SendDlgItemMessageA(dialog, EditId, EM_LIMITTEXT, 5, 0);
            hostHeadlessDialogSetEditText(dialog, EditId, aiu);
            hostHeadlessDialogTypeText(dialog, "xy");
            char text[64];
            GetDlgItemTextA(dialog, EditId, text, sizeof text);
            out.edit = text;
            // Room for three bytes and the terminator. The first character takes two, and the one
            // byte left cannot hold the second, so the copy stops at length 2.
            char small[4];
            out.shortCopy = GetDlgItemTextA(dialog, EditId, small, sizeof small);
            out.shortText = small;
            // Backspace takes the "x" and then a whole "い".
            hostHeadlessKey(dialog, "Backspace", 1, 0);
            hostHeadlessKey(dialog, "Backspace", 1, 0);
            hostHeadlessKey(dialog, "Return", 1, 0);
        },
        &observed);
    EXPECT_EQ(11, run(nullptr));
    EXPECT_EQ("\x82\xa0\x82\xa2x", observed.edit);
    EXPECT_EQ(2u, observed.shortCopy);
    EXPECT_EQ("\x82\xa0", observed.shortText);
    EXPECT_EQ("\x82\xa0", seen.editAtOk);
    // Every change of the text told the procedure.
    int changes = 0;
    // One change for setting the text, one for the x and one for each Backspace make four; the
    // refused y changes nothing and so reports nothing.
    for (WPARAM command : seen.commands)
        changes += LOWORD(command) == EditId && HIWORD(command) == EN_CHANGE;
    EXPECT_EQ(4, changes);
}

struct SelectCase {
    const char* what;
    // Zero sends the A key alone, the row that proves the selection comes from Ctrl.
    int control;                // Ctrl held with the A key
    std::vector<UINT> keys;     // after the A key, on "abc"
    const char* typed;
    std::string result;
};

// The dialog opens with abc. Left on a selection puts the caret at its start, so x gives xabc;
// without a selection the caret is at the end, giving abcx. The A key itself adds no letter, since
// hostDialogKey passes the key and the text comes from hostHeadlessDialogTypeText.
TEST_F(DialogTest, CtrlASelectsTheWholeEditTextForWhatFollows)
{
    const SelectCase cases[] = {
        {"typing replaces it", 1, {}, "xy", "xy"},
        {"Backspace takes it", 1, {VK_BACK}, "", ""},
        {"Delete takes it", 1, {VK_DELETE}, "", ""},
        {"an arrow lets it go at its start", 1, {VK_LEFT}, "x", "xabc"},
        {"A alone selects nothing", 0, {}, "x", "abcx"},
    };
    for (const SelectCase& c : cases) {
        Observed observed = {};
        // The context pointer already carries the result, so the row reaches the lambda through a
        // static, set again on each pass.
        static const SelectCase* row;
        row = &c;
        hostHeadlessQueueDialogDriver(
            [](HWND dialog, void* context) {
                HostDialog* open = hostDialogFind(dialog);
                hostHeadlessDialogClick(dialog, EditId);
                if (row->control)
                    hostHeadlessKey(dialog, "Left Ctrl", 1, 0);
                hostDialogKey(*open, 'A');
                // Ctrl goes up before the following keys, which would otherwise be sent as Ctrl
                // combinations.
                hostHeadlessKey(dialog, "Left Ctrl", 0, 0);
                for (UINT key : row->keys)
                    hostDialogKey(*open, key);
                hostHeadlessDialogTypeText(dialog, row->typed);
                char text[64];
                GetDlgItemTextA(dialog, EditId, text, sizeof text);
                static_cast<Observed*>(context)->edit = text;
            },
            &observed);
        // The driver leaves the dialog open, and the close box ends it; the text has been copied
        // out by then.
        run(nullptr);
        EXPECT_EQ(c.result, observed.edit) << c.what;
    }
}

TEST_F(DialogTest, DialogLeftOpenGetsTheCloseBoxThenEnds)
{
    // A driver that does nothing still counts as one, so the dialog is expected and the close box
    // is enough: IDCANCEL gives 21 without force.
    hostHeadlessQueueDialogDriver([](HWND, void*) {}, nullptr);
    EXPECT_EQ(21, run(nullptr));
    EXPECT_EQ(std::vector<int>{IDCANCEL}, commandIds());
    EXPECT_EQ(1, hostHeadlessDialog(0)->closeBoxUsed);
    EXPECT_EQ(0, hostHeadlessDialog(0)->forced);

    // Without a driver the dialog is unexpected; a procedure that refuses to
    // close is ended all the same, so no test can hang.
    seen = ProcedureLog{};
    seen.stubborn = 1;
    // The procedure ignores the close box, so the dialog is forced shut, and -1 tells this from
    // any result of its own. It is the second dialog of the test, hence record 1.
    EXPECT_EQ(-1, run(nullptr));
    EXPECT_EQ(1, unexpectedDialogs);
    EXPECT_EQ(1, hostHeadlessDialog(1)->forced);
}

TEST_F(DialogTest, OwnerGetsNoInputButItsPaintWhileTheDialogIsOpen)
{
    RecordingWindow owner;
    ShowWindow(owner.hwnd(), SW_SHOW);
    // Showing the window produces messages of its own, a paint among them; they are drained and
    // forgotten so that the count of one below belongs to the InvalidateRect in the driver.
    owner.pumpAll();
    owner.clear();
    hostHeadlessQueueDialogDriver(
        [](HWND, void* context) {
            HWND ownerWindow = static_cast<HWND>(context);
            InvalidateRect(ownerWindow, nullptr, FALSE);
            hostHeadlessMouseButton(ownerWindow, VK_LBUTTON, 1, 5, 5);
            hostHeadlessCloseButton(ownerWindow);
        },
        owner.hwnd());
    // Reading the key clears its pressed-since-last-call bit, so a nonzero value after the dialog
    // could come only from the click made in the driver.
    GetAsyncKeyState(VK_LBUTTON);
    EXPECT_EQ(21, run(owner.hwnd()));
    owner.pumpAll();
    EXPECT_EQ(1u, owner.messagesOf(WM_PAINT).size());
    EXPECT_TRUE(owner.messagesOf(WM_LBUTTONDOWN).empty());
    EXPECT_EQ(0, GetAsyncKeyState(VK_LBUTTON)) << "the press is not even latched for after the dialog";
    EXPECT_TRUE(owner.messagesOf(WM_CLOSE).empty());
    EXPECT_TRUE(IsWindow(owner.hwnd()));

    // A key meant for the disabled owner reaches the dialog.
    hostHeadlessQueueDialogDriver(
        [](HWND, void* context) { hostHeadlessKey(static_cast<HWND>(context), "Escape", 1, 0); },
        owner.hwnd());
    EXPECT_EQ(21, run(owner.hwnd()));
    // The close box would also have given 21; this shows that the Escape key did it.
    EXPECT_EQ(0, hostHeadlessDialog(1)->closeBoxUsed);
    EXPECT_TRUE(owner.messagesOf(WM_KEYDOWN).empty());
}

// For the first row, a dialog 224 pixels high under an owner at 200 starts at 200 + ((629 - 224)
// >> 1) = 402. In the other two rows centring would reach past a screen edge, so just the bounds
// are checked.
TEST_F(DialogTest, OpensCentredOnItsOwnerInsideTheScreen)
{
    RecordingWindow owner;
    const struct {
        const char* what;
        int x, y;  // the owner's 806 x 629 window on the 1920 x 1080 desktop
        bool centred;
    } cases[] = {
        {"away from the corner", 300, 200, true},
        {"hanging off the lower right", 1700, 900, false},
        {"hanging off the upper left", -700, -600, false},
    };
    for (const auto& c : cases) {
        MoveWindow(owner.hwnd(), c.x, c.y, 806, 629, FALSE);
        seen = ProcedureLog{};
        hostHeadlessQueueDialogDriver([](HWND dialog, void*) { EndDialog(dialog, 0); }, nullptr);
        // Records pile up over the loop, so the count before the call is the index of the record
        // this dialog will get.
        const int before = hostHeadlessDialogCount();
        run(owner.hwnd());
        ASSERT_EQ(before + 1, hostHeadlessDialogCount()) << c.what;
        const RECT r = hostHeadlessDialog(before)->rect;
        EXPECT_GE(r.left, 0) << c.what;
        EXPECT_GE(r.top, 0) << c.what;
        EXPECT_LE(r.right, 1920) << c.what;
        EXPECT_LE(r.bottom, 1080) << c.what;
        if (c.centred) {
            EXPECT_EQ(c.x + ((806 - (r.right - r.left)) >> 1), r.left) << c.what;
            EXPECT_EQ(c.y + ((629 - (r.bottom - r.top)) >> 1), r.top) << c.what;
        }
    }
}

// The game in full screen covers the desktop; a dialog or box opened over it
// keeps its own size, in the middle of the screen, with the game around it.
TEST_F(DialogTest, OverAFullScreenOwnerItKeepsItsSizeInTheScreensMiddle)
{
    RecordingWindow owner(WS_POPUP, 800, 600);
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 800;
    mode.dmPelsHeight = 600;
    ASSERT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN));
    // The driver gets no context and writes here instead. Being static it is initialised once per
    // process, so the next line clears it for a repeated run.
    static HostWindowState state;
    state = HostWindowState{};
    hostHeadlessQueueDialogDriver(
        [](HWND dialog, void*) {
            // Read while the dialog is open, since its window is gone once run() returns.
            hostHeadlessWindowState(dialog, &state);
            EndDialog(dialog, 0);
        },
        nullptr);
    run(owner.hwnd());
    EXPECT_EQ(0, state.fullScreen);
    const RECT r = hostHeadlessDialog(0)->rect;
    EXPECT_EQ(hostDialogUnitsToPixelsX(150) + 6, r.right - r.left);
    EXPECT_EQ((1920 - (r.right - r.left)) >> 1, r.left);
    // Measured on the 1080-line desktop, not the 600-line mode: a height of 224 gives (1080 - 224)
    // >> 1 = 428, where the mode would give 188.
    EXPECT_EQ((1080 - (r.bottom - r.top)) >> 1, r.top);
    HostWindowState ownerState;
    ASSERT_TRUE(hostHeadlessWindowState(owner.hwnd(), &ownerState));
    EXPECT_EQ(1, ownerState.fullScreen);
    // A null mode goes back to the registered display settings, undoing the switch for the tests
    // that follow.
    ChangeDisplaySettingsA(nullptr, 0);
}

TEST_F(DialogTest, QuitEndsTheDialogAndStaysForTheProgramLoop)
{
    // The quit must not be swallowed by the dialog's own loop: run() returns 0 and the message,
    // with its exit code 3, is still there for PeekMessageA, which also removes it.
    hostHeadlessQueueDialogDriver([](HWND, void*) { PostQuitMessage(3); }, nullptr);
    EXPECT_EQ(0, run(nullptr));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
    EXPECT_EQ(3u, msg.wParam);
}

TEST_F(DialogTest, UnknownTemplateOrProcedureDoesNotOpen)
{
    // Template 901 was not registered; the next call has a known template but no procedure. Both
    // return -1 and leave no record.
    EXPECT_EQ(-1, DialogBoxParamA(nullptr, MAKEINTRESOURCEA(901), nullptr, testProcedure, 0));
    EXPECT_EQ(-1, DialogBoxParamA(nullptr, MAKEINTRESOURCEA(TemplateId), nullptr, nullptr, 0));
    EXPECT_EQ(0, hostHeadlessDialogCount());
    EXPECT_EQ(0, EndDialog(nullptr, 1));
    // Starts with a letter so that the check below shows the failed call emptied the buffer, not
    // merely left it alone.
    char text[8] = "x";
    EXPECT_EQ(0u, GetDlgItemTextA(nullptr, EditId, text, sizeof text));
    EXPECT_STREQ("", text);
}

} // namespace

/*
 * Drives the updater from its entry point with no screen and checks what the user would meet: the
 * dialog, the message boxes, the exit code and the files in the game folder. Key presses, clicks
 * and box answers are queued before run(), because run() returns only once the program has ended.
 * The host records dialogs and boxes as they appear, and the tests read those records afterwards.
 * The fixture supplies the folders and the registry, so a test that skips install() sees a machine
 * without the game.
 */
#include "updater/update_shell.h"

#include "host/backend/headless.h"
#include "host/win32/codepage.h"
#include "host/win32/entry.h"
#include "tests/support/dialog_layout.h"
#include "tests/updater/updater_fixture.h"

#include <filesystem>

namespace {

class UpdateDialogTest : public UpdaterFixture {
protected:
    int run() { return runUpdater(installer, hostModuleInstance(), SW_SHOWNORMAL); }
    Installer installer;
};

void pressEnter(HWND dialog, void*)
{
    hostHeadlessKey(dialog, "Return", 1, 0);
}

void pressEscape(HWND dialog, void*)
{
    hostHeadlessKey(dialog, "Escape", 1, 0);
}

// The second click is what ends the dialog, since the warning raised by the first leaves it open.
void clickUpdateThenCancel(HWND dialog, void*)
{
    hostHeadlessDialogClick(dialog, UpdateButtonId);
    hostHeadlessDialogClick(dialog, IDCANCEL);
}

TEST_F(UpdateDialogTest, EnterUpdatesAndEndsTheProgram)
{
    install();
    root.write("package/VORLINDE/grd_2.pac", "new");
    hostHeadlessQueueDialogDriver(pressEnter, nullptr);
    hostHeadlessQueueBoxAnswer(IDOK);

    EXPECT_EQ(run(), 0);

    EXPECT_EQ(root.read("game/grd_2.pac"), "new");
    ASSERT_EQ(hostHeadlessDialogCount(), 1);
    const HostDialogRecord& dialog = *hostHeadlessDialog(0);
    EXPECT_EQ(dialog.templateId, UpdateDialogId);
    EXPECT_STREQ(dialog.caption, "Quillmarsh Updata");
    // The result is 2 (IDCANCEL) after an update just as after Escape, so it cannot tell the two
    // apart; the copied file does.
    EXPECT_EQ(dialog.result, 2);
    EXPECT_EQ(dialog.closeBoxUsed, 0);
    // Centred in the 1920 x 1080 desktop.
    EXPECT_EQ(dialog.rect.left + dialog.rect.right, 1920 - ((dialog.rect.right - dialog.rect.left) & 1));
    // The masked bit allows for an odd size, which cannot be centred exactly: a height of 301
    // gives top 389 and bottom 690, whose sum is 1079, not 1080.
    EXPECT_EQ(dialog.rect.top + dialog.rect.bottom, 1080 - ((dialog.rect.bottom - dialog.rect.top) & 1));
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "終了");
}

TEST_F(UpdateDialogTest, EscapeCancelsWithoutCopying)
{
    install();
    root.write("package/VORLINDE/grd_2.pac", "new");
    hostHeadlessQueueDialogDriver(pressEscape, nullptr);

    EXPECT_EQ(run(), 0);

    EXPECT_FALSE(root.exists("game/grd_2.pac"));
    ASSERT_EQ(hostHeadlessDialogCount(), 1);
    EXPECT_EQ(hostHeadlessDialog(0)->result, 2);
    EXPECT_EQ(hostHeadlessBoxCount(), 0);
}

TEST_F(UpdateDialogTest, WithoutAnInstallationTheDialogWarnsAndStays)
{
    root.write("package/VORLINDE/grd_2.pac", "new");
    hostHeadlessQueueDialogDriver(clickUpdateThenCancel, nullptr);
    hostHeadlessQueueBoxAnswer(IDOK);

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_STREQ(hostHeadlessBox(0)->text,
                 "インストールがされてませんでした。\nインストールを行ってからアップデートしてください。");
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "確認");
    EXPECT_FALSE(root.exists("game/grd_2.pac"));
}

TEST_F(UpdateDialogTest, TheQuestionNamesTheGame)
{
    struct Capture {
        char text[256];
    } capture = {};
    // A lambda without captures converts to the plain function pointer wanted here, so the buffer
    // travels through the context argument.
    hostHeadlessQueueDialogDriver(
        [](HWND dialog, void* context) {
            GetDlgItemTextA(dialog, UpdateQuestionId, static_cast<Capture*>(context)->text, 256);
            expectDialogTextsFit(dialog);
            hostHeadlessDialogClick(dialog, IDCANCEL);
        },
        &capture);
    EXPECT_EQ(run(), 0);
    char text[256];
    // The dialog text is in code page 932 and must become UTF-8 before it can match the literal.
    ASSERT_TRUE(hostCp932ToUtf8(capture.text, text, sizeof text));
    EXPECT_STREQ(text, "Quillmarsh　を\nアップデートしますか？");
}

TEST_F(UpdateDialogTest, ASecondUpdaterEndsWithoutAWord)
{
    char className[64];
    ASSERT_TRUE(hostUtf8ToCp932("Quillmarsh　セットアップ", className, sizeof className));
    hostHeadlessSetOtherInstance(className, "Quillmarsh");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(hostHeadlessDialogCount(), 0);
    EXPECT_EQ(hostHeadlessBoxCount(), 0);
}

TEST_F(UpdateDialogTest, AFailedUpdateEndsWithAnErrorCode)
{
    install();
    root.write("package/VORLINDE/grd_2.pac", "new");
    // A folder already holding the name grd_2.pac.updating cannot be opened as a file for writing,
    // which makes the update fail.
    std::filesystem::create_directories(gamePath() + "/grd_2.pac.updating");
    hostHeadlessQueueDialogDriver(pressEnter, nullptr);
    hostHeadlessQueueBoxAnswer(IDOK);

    EXPECT_EQ(run(), 1);
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "エラー");
}

}  // namespace

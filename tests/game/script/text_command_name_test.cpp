/*
 * Runs the name commands against scripted dialogs and checks which dialog opens, what its edits
 * show and which names the game keeps. A test starts a script with startNameCommands, queues one
 * enterNames driver per expected dialog, then calls runScript; each driver works through its own
 * NameVisit while the script is running. Drivers must be queued before the run and are used in
 * order. Marks between the commands tell whether the script went on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/backend/headless.h"
#include "tests/support/script_fixture.h"

namespace {

// The player at the name dialog: reads the edits as they open, types new
// names and presses OK.
struct NameVisit {
    // One entry per edit of the dialog; its size decides how many edits the driver reads and
    // fills.
    std::vector<std::string> typed;
    std::vector<std::string> shown;
};

// The edits have consecutive ids from NameEditFirst. Each is read before it is overwritten, so
// shown holds what the game offered, not what was typed.
void enterNames(HWND dialog, void* context)
{
    NameVisit& visit = *static_cast<NameVisit*>(context);
    for (size_t i = 0; i < visit.typed.size(); ++i) {
        char text[256] = "";
        GetDlgItemTextA(dialog, NameEditFirst + (int)i, text, sizeof text);
        visit.shown.push_back(text);
        hostHeadlessDialogSetEditText(dialog, NameEditFirst + (int)i, visit.typed[i].c_str());
    }
    hostHeadlessDialogClick(dialog, NameOkButton);
}

class TextCommandNameTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        hostHeadlessSetUnexpectedDialogHandler([](const HostDialogRecord& dialog) {
            ADD_FAILURE() << "unexpected dialog " << dialog.templateId;
        });
    }

    void TearDown() override
    {
        // A driver still queued means that an expected dialog never opened.
        EXPECT_EQ(0, hostHeadlessQueuedDialogDrivers());
        ScriptFixture::TearDown();
    }

    // Starts a script of name commands, each with its byte 0 and followed
    // by a mark: variable (1, i + 1) := 1 after the i-th.
    void startNameCommands(const std::vector<uint8_t>& lasts)
    {
        // For {0, 1} the script is: number, name, mark (1, 1), name, mark (1, 2), page.
        ScriptRecords records = {numberRecord(10)};
        for (size_t i = 0; i < lasts.size(); ++i) {
            Payload mark;
            records.push_back(Payload().u8(lasts[i]).record(0x00, 20));
            records.push_back(operands(mark, 0, 1, (uint16_t)(i + 1), 0, 1).record(0x50, 1));
        }
        records.push_back(pageRecord());
        startGameWith(records);
        MessageWindow& mw = game->messageWindow;
        mw.setDefaultName(0, "ゆうき", 1);
        mw.setDefaultName(1, "さとう", 1);
        // The second current name differs from its default, so a dialog that showed defaults would
        // be noticed.
        mw.setName(1, "すずき");
    }
};

TEST_F(TextCommandNameTest, TheDialogShowsTheCurrentNamesAndHandsTheNewOnesBack)
{
    // One name, then family and given name, in one run.
    startNameCommands({0, 1});
    NameVisit one, two;
    one.typed = {"あきら"};
    two.typed = {"ひかる", "たなか"};
    hostHeadlessQueueDialogDriver(enterNames, &one);
    hostHeadlessQueueDialogDriver(enterNames, &two);
    const int dialogs = hostHeadlessDialogCount();
    game->runScript();
    EXPECT_EQ(game->vars.kind1[1], 1);  // the run went on after each dialog
    EXPECT_EQ(game->vars.kind1[2], 1);
    ASSERT_EQ(hostHeadlessDialogCount(), dialogs + 2);
    EXPECT_EQ(hostHeadlessDialog(dialogs)->templateId, NameDialogId);
    EXPECT_EQ(hostHeadlessDialog(dialogs + 1)->templateId, FullNameDialogId);
    EXPECT_EQ(one.shown, std::vector<std::string>{"ゆうき"});
    // The first name shown here is the one typed in the dialog before.
    EXPECT_EQ(two.shown, (std::vector<std::string>{"あきら", "すずき"}));
    const MessageWindow& mw = game->messageWindow;
    EXPECT_STREQ(mw.names[0], "ひかる");
    EXPECT_STREQ(mw.names[1], "たなか");
    EXPECT_EQ(mw.nameChanged[0], 1u);
    EXPECT_EQ(mw.nameChanged[1], 1u);
}

// Byte 2 fits neither dialog: the names stay as they were and the mark after the command is still
// reached.
TEST_F(TextCommandNameTest, ACountWithoutATemplateOpensNoDialogAndRunsOn)
{
    startNameCommands({2});
    const int dialogs = hostHeadlessDialogCount();
    game->runScript();
    EXPECT_EQ(hostHeadlessDialogCount(), dialogs);
    EXPECT_EQ(game->vars.kind1[1], 1);
    EXPECT_STREQ(game->messageWindow.names[0], "ゆうき");
    EXPECT_STREQ(game->messageWindow.names[1], "すずき");
}

}  // namespace

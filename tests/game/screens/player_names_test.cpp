/*
 * Opens the name and catchphrase dialogs of a started game on the headless host and compares
 * stored texts, message boxes and dialog records with what is expected. A test fills a
 * DialogVisit, queues drive with a pointer to it and then opens the dialog; drive types and clicks
 * as the player would and writes what it read back into the visit. Drivers and box answers are
 * queued before the opening call, because they are used up while that call runs. Typed and stored
 * texts are CP932, while boxes and captions are compared as UTF-8.
 */
#include "game/screens/player_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/program_shell.h"
#include "host/backend/headless.h"
#include "host/win32/entry.h"
#include "engine/platform/draw_settings.h"
#include "tests/support/dialog_layout.h"
#include "tests/support/game_fixture.h"

namespace {

// A u8 literal consists of char8_t in C++20, which std::string and the string assertions do not
// accept. The cast changes the pointer type and leaves the UTF-8 bytes alone.
const char* utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// Both refusals are compared whole, line break included, so a changed wording in the dialogs
// breaks the tests. In CP932 the limits they name are 8 bytes for a name and 24 bytes for a line.
const std::string NameRefusal = utf8(u8"名前が正しく設定されていません。\n全角４文字以内で設定してください。");
const std::string LineRefusal = utf8(u8"台詞が正しく設定されていません。\nそれぞれ全角１２文字以内で設定してください。");

// What the driver does as the player, and what it saw.
struct DialogVisit {
    std::vector<int> shownIds;                       // edits read as the dialog opened
    std::vector<std::pair<int, std::string>> edits;  // texts typed (CP932)
    std::vector<int> clicks;                         // buttons pressed in order
    // Filled by drive before it types anything; entry i belongs to shownIds[i], as in afterClicks.
    std::vector<std::string> shown;
    std::vector<std::string> afterClicks;            // the shown edits once the clicks are done
};

// The buffer starts as an empty string, so an edit without text reads as "". Longer texts are cut
// to the buffer, far above the 24 bytes a valid line can have.
std::string editText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Reads, types, clicks, then reads again. The order matters: the first read has to see what the
// dialog filled in, and the second what the buttons made of it. The context is a bare pointer to
// the caller's visit, which must live until the dialog call has returned.
void drive(HWND dialog, void* context)
{
    DialogVisit& visit = *static_cast<DialogVisit*>(context);
    for (int id : visit.shownIds)
        visit.shown.push_back(editText(dialog, id));
    for (const auto& [id, text] : visit.edits)
        hostHeadlessDialogSetEditText(dialog, id, text.c_str());
    for (int id : visit.clicks)
        hostHeadlessDialogClick(dialog, id);
    for (int id : visit.shownIds)
        visit.afterClicks.push_back(editText(dialog, id));
}

class PlayerNamesTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Installed before the game starts, so that a dialog the host did not expect during
        // startup fails the test as well.
        hostHeadlessSetUnexpectedDialogHandler([](const HostDialogRecord& dialog) {
            ADD_FAILURE() << "unexpected dialog " << dialog.templateId;
        });
        writeStartScript();
        game = makeGame();
        ASSERT_EQ(1, startGame(*game, hostModuleInstance()));
    }

    void TearDown() override
    {
        // A driver still queued means that a dialog the test counted on never opened. The game is
        // then shut down and destroyed before the base fixture takes down what it set up.
        EXPECT_EQ(0, hostHeadlessQueuedDialogDrivers());
        game->shutdown();
        game.reset();
        GameFixture::TearDown();
    }

    // The name dialog of one or two entries, as the name command opens it.
    void runNames(int count, DialogVisit& visit)
    {
        // Both entries are set again on each call, whatever the count. Tests that call this in a
        // loop rely on it: a name accepted in one round must not be the "old" name of the next.
        PlayerNames& names = game->nameDialog;
        names.setEntry(0, "たろう", "タロウ");
        names.setEntry(1, "やまだ", "ヤマダ");
        names.count = count;
        names.mode = PlayerNames::ModeNames;
        hostHeadlessQueueDialogDriver(drive, &visit);
        // The template has to agree with the count set above: one entry uses the single-name
        // dialog, two the full-name one.
        PlayerNames::runDialog(game->hInstance, game->window.window, count == 1 ? NameDialogId : FullNameDialogId,
                               &names);
    }

    // The boxes shown from the given index on, as UTF-8 texts.
    std::vector<std::string> boxesSince(int first)
    {
        // Callers note hostHeadlessBoxCount() before acting and pass it here, so boxes from
        // earlier rounds stay out of the result.
        std::vector<std::string> texts;
        for (int i = first; i < hostHeadlessBoxCount(); ++i)
            texts.push_back(hostHeadlessBox(i)->text);
        return texts;
    }

    std::unique_ptr<GameSystem> game;
};

TEST(DialogTemplates, EveryTextOfTheGamesDialogsFitsItsControl)
{
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it. No game is started for this check.
    for (WORD id : {(WORD)NameDialogId, (WORD)FullNameDialogId, (WORD)CatchphraseDialogId, DrawSettingsDialogId})
        expectTemplateTextsFit(id);
}

TEST_F(PlayerNamesTest, SetEntryTakesIndicesZeroToNine)
{
    // A separate object, so the game's own entries are not touched. Index 9 is the last one
    // accepted; 10 and -1 return 0.
    PlayerNames names;
    EXPECT_EQ(1, names.setEntry(9, "a", "b"));
    EXPECT_STREQ("a", names.current[9]);
    EXPECT_STREQ("b", names.defaults[9]);
    EXPECT_EQ(0, names.setEntry(10, "a", "b"));
    EXPECT_EQ(0, names.setEntry(-1, "a", "b"));
}

TEST_F(PlayerNamesTest, OneNameIsCheckedForFullWidthAndLength)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    // The mixed cases stay below the 8-byte limit, so length alone would let them pass: "はなこA" is
    // 3 * 2 + 1 = 7 bytes. They show that each character is checked for its width as well.
    const Case cases[] = {
        {"はなこ", true},
        {"あいうえ", true},      // four full-width characters, 8 bytes
        {"あいうえお", false},   // five
        {"はなこA", false},      // a half-width letter
        {"２ばん2", false},      // a half-width digit
        {"ﾊﾅｺ", false},          // half-width katakana are single bytes too
        {"", false},
    };
    for (const Case& c : cases) {
        const int boxes = hostHeadlessBoxCount();
        // The refusal box opens inside the dialog call, so its answer must be waiting beforehand.
        // Accepted names queue none, as no box may appear.
        if (!c.accepted)
            hostHeadlessQueueBoxAnswer(IDOK);
        DialogVisit visit;
        visit.edits = {{NameEditFirst, c.typed}};
        visit.clicks = {NameOkButton};
        runNames(1, visit);
        const HostDialogRecord* record = hostHeadlessDialog(hostHeadlessDialogCount() - 1);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(NameDialogId, record->templateId);
        if (c.accepted) {
            EXPECT_STREQ(c.typed, game->nameDialog.current[0]);
            EXPECT_EQ(0, record->closeBoxUsed);
            EXPECT_TRUE(boxesSince(boxes).empty());
        } else {
            // Refused: the box, the dialog stays open (the driver's close box ends it), nothing stored.
            EXPECT_STREQ("たろう", game->nameDialog.current[0]) << c.typed;
            EXPECT_EQ(1, record->closeBoxUsed);
            EXPECT_EQ(std::vector<std::string>{NameRefusal}, boxesSince(boxes));
            EXPECT_STREQ(utf8(u8"確認"), hostHeadlessBox(boxes)->caption);
        }
    }
}

TEST_F(PlayerNamesTest, TwoNamesOpenFilledAndCentredOnTheGameWindow)
{
    DialogVisit visit;
    visit.shownIds = {NameEditFirst, NameEditFirst + 1};
    // Cancelling after the default button proves that filling the edits and storing them are
    // separate steps.
    visit.clicks = {NameDefaultButton, IDCANCEL};
    runNames(2, visit);
    EXPECT_EQ((std::vector<std::string>{"たろう", "やまだ"}), visit.shown);
    // The default button only shows the defaults.
    EXPECT_EQ((std::vector<std::string>{"タロウ", "ヤマダ"}), visit.afterClicks);
    EXPECT_STREQ("たろう", game->nameDialog.current[0]);

    const HostDialogRecord* record = hostHeadlessDialog(hostHeadlessDialogCount() - 1);
    EXPECT_EQ(FullNameDialogId, record->templateId);
    EXPECT_STREQ(utf8(u8"名前の入力"), record->caption);
    RECT owner = {};
    GetWindowRect(game->window.window, &owner);
    const RECT& own = record->rect;
    // The centres may differ by one pixel, because halving an odd sum drops the remainder.
    EXPECT_NEAR((owner.left + owner.right) / 2, (own.left + own.right) / 2, 1);
    EXPECT_NEAR((owner.top + owner.bottom) / 2, (own.top + own.bottom) / 2, 1);
}

// Entries are checked and stored one at a time, with no rollback. "すずき" is stored first; "jiro" is
// only 4 bytes but half-width, so entry 1 keeps its old text.
TEST_F(PlayerNamesTest, EntriesBeforeTheFirstInvalidOneAreAlreadyTaken)
{
    hostHeadlessQueueBoxAnswer(IDOK);
    DialogVisit visit;
    visit.edits = {{NameEditFirst, "すずき"}, {NameEditFirst + 1, "jiro"}};
    visit.clicks = {NameOkButton};
    runNames(2, visit);
    EXPECT_STREQ("すずき", game->nameDialog.current[0]);
    EXPECT_STREQ("やまだ", game->nameDialog.current[1]);
}

// Slots 0 and 1 hold the lines in use, slots 2 and 3 their defaults, so a new game starts with
// equal pairs. The limit of 24 bytes is twelve characters of two bytes.
TEST_F(PlayerNamesTest, DefaultCatchphrasesFillTheFourSlots)
{
    for (int i = 0; i < 4; ++i) {
        const std::string line = game->textSlots[i];
        EXPECT_FALSE(line.empty());
        EXPECT_LE(line.size(), 24u);
        EXPECT_EQ(0u, line.size() % 2) << "full-width characters only";
    }
    EXPECT_STREQ(game->textSlots[0], game->textSlots[2]);
    EXPECT_STREQ(game->textSlots[1], game->textSlots[3]);
    EXPECT_STRNE(game->textSlots[0], game->textSlots[1]);
}

TEST_F(PlayerNamesTest, CatchphraseDialogStoresCheckedLines)
{
    struct Case {
        const char* line1;
        const char* line2;
        std::vector<int> clicks;
        bool refused;
        const char* slot0;  // after the dialog
        const char* slot1;
    };
    // The rounds share one game and nothing is reset between them, so each expectation builds on
    // the round before. The third line has 13 characters, 26 bytes, and is refused at the first
    // entry; thus "よし" is not stored either.
    const Case cases[] = {
        {"一二三四五六七八九十壱弐", "ありがとう", {CatchphraseOkButton}, false, "一二三四五六七八九十壱弐",
         "ありがとう"},
        // An empty second line is refused; the first, valid, is taken already.
        {"まだまだ", "", {CatchphraseOkButton}, true, "まだまだ", "ありがとう"},
        {"一二三四五六七八九十壱弐参", "よし", {CatchphraseOkButton}, true, "まだまだ", "ありがとう"},
        // The close box keeps whatever the entries hold.
        {"どうだ", "よし", {IDCANCEL}, false, "まだまだ", "ありがとう"},
    };
    for (const Case& c : cases) {
        const int boxes = hostHeadlessBoxCount();
        if (c.refused)
            hostHeadlessQueueBoxAnswer(IDOK);
        DialogVisit visit;
        visit.edits = {{CatchphraseEditFirst, c.line1}, {CatchphraseEditFirst + 1, c.line2}};
        visit.clicks = c.clicks;
        hostHeadlessQueueDialogDriver(drive, &visit);
        // The result is 1 for a confirmed, a refused and a cancelled dialog alike, so it does not
        // tell whether anything was stored.
        EXPECT_EQ(1, game->editCatchphrase());
        EXPECT_STREQ(c.slot0, game->textSlots[0]) << c.line1;
        EXPECT_STREQ(c.slot1, game->textSlots[1]) << c.line1;
        EXPECT_EQ(c.refused ? std::vector<std::string>{LineRefusal} : std::vector<std::string>{},
                  boxesSince(boxes));
    }
    EXPECT_EQ(CatchphraseDialogId, hostHeadlessDialog(0)->templateId);
    EXPECT_STREQ(utf8(u8"主人公のきめ台詞"), hostHeadlessDialog(0)->caption);
}

TEST_F(PlayerNamesTest, CatchphraseDefaultsAreShownButOnlyStoredWhenConfirmed)
{
    // Copied before the dialogs run, so the later comparisons do not depend on the slots staying
    // unchanged. Slots 0 and 1 then get other texts, as they start out equal to the defaults and a
    // wrong store would go unnoticed.
    const std::string default0 = game->textSlots[2];
    const std::string default1 = game->textSlots[3];
    std::strcpy(game->textSlots[0], "いくぞ");
    std::strcpy(game->textSlots[1], "まけない");

    DialogVisit look;
    look.shownIds = {CatchphraseEditFirst, CatchphraseEditFirst + 1};
    look.clicks = {CatchphraseDefaultButton, IDCANCEL};
    hostHeadlessQueueDialogDriver(drive, &look);
    game->editCatchphrase();
    EXPECT_EQ((std::vector<std::string>{"いくぞ", "まけない"}), look.shown);
    EXPECT_EQ((std::vector<std::string>{default0, default1}), look.afterClicks);
    EXPECT_STREQ("いくぞ", game->textSlots[0]);
    EXPECT_STREQ("まけない", game->textSlots[1]);

    // The same default button followed by OK now copies the shown defaults into slots 0 and 1.
    DialogVisit take;
    take.clicks = {CatchphraseDefaultButton, CatchphraseOkButton};
    hostHeadlessQueueDialogDriver(drive, &take);
    game->editCatchphrase();
    EXPECT_EQ(default0, game->textSlots[0]);
    EXPECT_EQ(default1, game->textSlots[1]);
}

}  // namespace

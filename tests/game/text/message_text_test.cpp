/*
 * Checks the message window's text logic on a bare MessageWindow, with no game started. Text given
 * to setMessage has its name tokens replaced and is broken into page.lines by the cell layout;
 * advanceTyping then reveals those lines frame by frame. Each test builds its own window, so
 * nothing carries over between them, but order counts within a test: layout and names have to be
 * set before the message they should affect. The button bar's geometry is tested on its own at the
 * end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/text/message_text.h"
#include "game/text/message_window.h"

namespace {

struct LayoutCase {
    const char* what;
    // Cells per line by kind; on the line they lie in the order front, body, back, brackets. A
    // half-width character takes one cell and a full-width one two, so 4, 2, 2, 2 holds an opening
    // bracket, two kana, a line-end mark and a closing bracket.
    uint16_t body, front, back, brackets;
    std::string text;
    // The expected lines include the indent that fills an unused front. Two front cells become one
    // wide space before a full-width character, but two wide spaces before a half-width one.
    std::vector<std::string> lines;
};

class MessageLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MessageLayoutTest, BreaksLinesByTheCellKinds)
{
    const LayoutCase& c = GetParam();
    auto window = std::make_unique<MessageWindow>();
    ASSERT_EQ(window->setLayout(c.body, c.front, c.back, c.brackets), 1);
    ASSERT_EQ(window->setMessage(c.text.c_str(), nullptr, nullptr), 1);
    ASSERT_EQ(window->lineCount, c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(std::string(window->page.lines[i]), c.lines[i]) << "line " << i;
    // Lines past the expected ones must be empty strings, up to the full capacity of the page.
    for (size_t i = c.lines.size(); i < BacklogEntry::LineCount; ++i)
        EXPECT_EQ(window->page.lines[i][0], '\0') << "line " << i;
}

// Behind an indent of two wide spaces, four bytes, only 95 of these fit into 99 bytes although the
// body has 96 cells. The last one moves to a second line.
const std::string Ninety6(96, 'a');

// Test names come from the position in the list, so a case inserted in the middle renumbers those
// after it. The labels could not serve as names, since gtest allows no spaces or punctuation
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageLayoutTest,
    ::testing::Values(
        LayoutCase{"opener in the front cells, the next line indented", 4, 2, 2, 2, "「あいう」", {"「あい", "　う」"}},
        LayoutCase{"a full body takes a line-end mark in its back cells", 4, 2, 2, 2, "「あい。え", {"「あい。", "　え"}},
        LayoutCase{"closing brackets in back and bracket cells, half-width indented per cell", 4, 2, 2, 2,
                   "「あい」」x", {"「あい」」", "　　x"}},
        LayoutCase{"plain kana goes on to the next line", 4, 2, 2, 2, "「あいかき", {"「あい", "　かき"}},
        LayoutCase{"escapes end lines, two make an empty one", 4, 2, 2, 2, "あ\\nい\\n\\nう",
                   {"　あ", "　い", "", "　う"}},
        LayoutCase{"a text ending with the escape has a last empty line", 50, 2, 2, 2, "あ\\n", {"　あ", ""}},
        LayoutCase{"a page stops after ten lines", 4, 2, 2, 2, "1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10\\n11\\n12",
                   {"　　1", "　　2", "　　3", "　　4", "　　5", "　　6", "　　7", "　　8", "　　9", "　　10"}},
        LayoutCase{"a line stops at 99 bytes whatever its cells allow", 96, 2, 2, 0, Ninety6,
                   {"　　" + std::string(95, 'a'), "　　a"}},
        LayoutCase{"a layout without cells ends instead of looping", 0, 0, 0, 0, "あいう",
                   std::vector<std::string>(10, "")},
        LayoutCase{"a half-width less-than sign is text like any other", 50, 2, 2, 2, "あ<b>い", {"　あ<b>い"}},
        LayoutCase{"the blank page of a loaded game", 50, 2, 2, 2, "　", {"　"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return "Case" + std::to_string(info.index); });

// The default 50 body cells and two of each other kind make 56: front 0 to 1, body 2 to 51, back
// 52 to 53, brackets 54 to 55. Index 56 must already read as beyond the line.
TEST(MessageWindowLayout, DefaultsAndTheLineOffset)
{
    auto window = std::make_unique<MessageWindow>();
    EXPECT_EQ(window->cellCount, 56);
    EXPECT_EQ(window->cellTypes[0], CellFront);
    EXPECT_EQ(window->cellTypes[2], CellBody);
    EXPECT_EQ(window->cellTypes[52], CellBack);
    EXPECT_EQ(window->cellTypes[54], CellBracket);
    EXPECT_EQ(window->cellTypes[56], CellBeyond);
    EXPECT_EQ(window->lineOffsetY, -12);
    EXPECT_EQ(window->typingLine, -1);

    // 25 / 30: (30 - 25 - 12) / 2 truncates toward zero to -3.
    struct {
        uint16_t font, pitch;
        int16_t offset;
    } cases[] = {{24, 36, -12}, {20, 31, -10}, {24, 30, -9}, {25, 30, -9}};
    // Each expected offset equals minus half the font minus the quotient above, both truncated: 25
    // / 30 gives -12 + 3 = -9. Rounding the quotient down to -4 would give -8 instead.
    for (const auto& c : cases) {
        window->textFont = c.font;
        window->linePitch = c.pitch;
        window->updateLineOffset();
        EXPECT_EQ(window->lineOffsetY, c.offset) << c.font << "/" << c.pitch;
    }
}

// 95 + 2 + 2 + 2 is 101 cells, one over the limit; 94 makes exactly 100, with index 99 the last. A
// refusal returns 0 and leaves the previous layout in force, here the defaults.
TEST(MessageWindowLayout, ALayoutWiderThanALineIsRefused)
{
    auto window = std::make_unique<MessageWindow>();
    EXPECT_EQ(window->setLayout(95, 2, 2, 2), 0);
    EXPECT_EQ(window->textMax, 50);
    EXPECT_EQ(window->cellCount, 56);
    EXPECT_EQ(window->setLayout(94, 2, 2, 2), 1);
    EXPECT_EQ(window->cellTypes[99], CellBracket);
}

TEST(MessageWindowNames, TokensAreReplacedAndAChangedNameTakesTheOtherVoice)
{
    auto window = std::make_unique<MessageWindow>();
    // The last argument 1 makes the default the current name too. With 0 the current name stays
    // empty, as the test of cut names shows.
    window->setDefaultName(0, "花子", 1);
    window->setDefaultName(1, "次郎", 1);

    ASSERT_EQ(window->setMessage("＄αと＄β", "＄α", "sa01"), 1);
    EXPECT_STREQ(window->page.lines[0], "　花子と次郎");
    EXPECT_STREQ(window->page.speaker, "花子");
    EXPECT_STREQ(window->page.voice, "sa01");

    window->setName(0, "太郎");
    EXPECT_EQ(window->nameChanged[0], 1u);
    // The text speaks a name that differs from its default, so the voice name gets an x appended.
    ASSERT_EQ(window->setMessage("＄αです", nullptr, "sa01"), 1);
    EXPECT_STREQ(window->page.lines[0], "　太郎です");
    EXPECT_STREQ(window->page.voice, "sa01x");

    // A changed name that is not spoken keeps the recording with names.
    ASSERT_EQ(window->setMessage("＄βです", nullptr, "sa01"), 1);
    EXPECT_STREQ(window->page.voice, "sa01");

    // Setting the default again clears the mark: nameChanged tells whether the names differ, not
    // whether setName was called.
    window->setName(0, "花子");
    EXPECT_EQ(window->nameChanged[0], 0u);
    ASSERT_EQ(window->setMessage("＄αです", nullptr, "sa01"), 1);
    EXPECT_STREQ(window->page.voice, "sa01");
}

// In Shift-JIS the token is 81 90 83 BF. The text holds these bytes from its second one on, but
// reads as the characters 88 81, 90 83 and BF, so a plain byte search would replace half a
// character.
TEST(MessageWindowNames, ATokenIsFoundOnlyOnACharacterBoundary)
{
    auto window = std::make_unique<MessageWindow>();
    window->setDefaultName(0, "太郎", 1);
    // The bytes of the token straddle a double-byte character's trail byte.
    const char text[] = "\x88\x81\x90\x83\xBF";
    ASSERT_EQ(window->setMessage(text, nullptr, nullptr), 1);
    // The line starts with the indent, so the text is searched for instead of compared whole.
    EXPECT_NE(std::strstr(window->page.lines[0], text), nullptr);
}

TEST(MessageWindowNames, NamesAreCutWholeAndBadCallsIgnored)
{
    auto window = std::make_unique<MessageWindow>();
    // Eight kana are 16 bytes; seven, 14 bytes, are kept. The cut falls between characters, so no
    // lone lead byte is left at the end.
    window->setDefaultName(2, "あいうえおかきく", 0);
    EXPECT_STREQ(window->defaultNames[2], "あいうえおかき");
    EXPECT_EQ(window->names[2][0], '\0');
    window->setDefaultName(10, "x", 1);
    window->setDefaultName(-1, "x", 1);
    window->setName(3, "");
    window->setName(3, nullptr);
    EXPECT_EQ(window->names[3][0], '\0');
    EXPECT_EQ(window->nameChanged[3], 0u);
}

// Without a text and a speaker setMessage returns 0 and the previous page stays. The visible flag
// is set by hand first, so that a call which reset it would be noticed.
TEST(MessageWindowPage, EmptyInputChangesNothing)
{
    auto window = std::make_unique<MessageWindow>();
    ASSERT_EQ(window->setMessage("あ", "名", "v1"), 1);
    window->windowVisible = 1;
    EXPECT_EQ(window->setMessage(nullptr, "", nullptr), 0);
    EXPECT_STREQ(window->page.speaker, "名");
    EXPECT_EQ(window->windowVisible, 1u);

    // A name alone is an empty page, complete at once.
    ASSERT_EQ(window->setMessage(nullptr, "名", nullptr), 1);
    EXPECT_EQ(window->lineCount, 0);
    EXPECT_EQ(window->advanceTyping(0), 1);
}

// A voice name is dropped whole instead of cut, since a shortened one would name another file. The
// appended x counts toward the limit: 19 bytes fit, 20 do not.
TEST(MessageWindowPage, AVoiceNameThatDoesNotFitIsLeftOut)
{
    auto window = std::make_unique<MessageWindow>();
    window->setDefaultName(0, "花子", 1);
    window->setName(0, "太郎");
    ASSERT_EQ(window->setMessage("あ", nullptr, "v234567890123456789"), 1);  // 19 bytes fit
    EXPECT_STREQ(window->page.voice, "v234567890123456789");
    ASSERT_EQ(window->setMessage("＄α", nullptr, "v234567890123456789"), 1);  // no room for the x
    EXPECT_EQ(window->page.voice[0], '\0');
}

// Speed 1 types 4 pixels a frame. The first line is 4 x 24 = 96 pixels with its indent, reached in
// frame 24, but the line is left only when a frame goes past the width. The second line, 48
// pixels, therefore takes 13 frames.
TEST(MessageWindowTyping, LinesTypeAtTheSpeedOfTheTable)
{
    auto window = std::make_unique<MessageWindow>();
    ASSERT_EQ(window->setMessage("あいう\\nあ", nullptr, nullptr), 1);
    ASSERT_EQ(window->lineWidth[0], 96);
    ASSERT_EQ(window->lineWidth[1], 48);
    window->setTextSpeed(1);
    for (int frame = 1; frame <= 24; ++frame)
        ASSERT_EQ(window->advanceTyping(0), 0);
    EXPECT_EQ(window->typingLine, 0);
    EXPECT_EQ(window->revealTyped, 96);
    EXPECT_EQ(window->advanceTyping(0), 0);  // frame 25 passes the width: the surplus is dropped
    EXPECT_EQ(window->typingLine, 1);
    EXPECT_EQ(window->revealWidth, 96);
    EXPECT_EQ(window->revealY, 36);
    EXPECT_EQ(window->revealTyped, 0);
    for (int frame = 1; frame <= 13; ++frame)
        ASSERT_EQ(window->advanceTyping(0), 0);
    EXPECT_EQ(window->typingLine, -1);
    // The frame that ends the last line still returns 0; the call after it reports the page
    // complete.
    EXPECT_EQ(window->advanceTyping(0), 1);
}

// Speed 4 and the completeAll argument must have the same effect, the latter even at the slowest
// speed. The revealed width is that of the widest line: the indent and five kana, 6 x 24 = 144.
TEST(MessageWindowTyping, TheLastSpeedAndCompleteAllShowThePageAtOnce)
{
    auto window = std::make_unique<MessageWindow>();
    for (int completeAll = 0; completeAll < 2; ++completeAll) {
        window->setTextSpeed(completeAll ? 0 : 4);
        ASSERT_EQ(window->setMessage("あいう\\nあいうえお\\nあ", nullptr, nullptr), 1);
        EXPECT_EQ(window->advanceTyping(completeAll), 0);
        EXPECT_EQ(window->typingLine, -1);
        EXPECT_EQ(window->revealWidth, 144);
        EXPECT_EQ(window->lineTyped[2], 48);
        EXPECT_EQ(window->advanceTyping(completeAll), 1);
    }
}

// The two setters treat bad values differently: a text speed out of range is ignored and 3 stays,
// while an auto speed is clamped to 0 to 4.
TEST(MessageWindowTyping, SpeedSettersKeepToTheirRange)
{
    auto window = std::make_unique<MessageWindow>();
    window->setTextSpeed(3);
    window->setTextSpeed(5);
    window->setTextSpeed(-1);
    EXPECT_EQ(window->textSpeed, 3);
    window->setAutoSpeed(9);
    EXPECT_EQ(window->autoSpeed, 4);
    window->setAutoSpeed(-3);
    EXPECT_EQ(window->autoSpeed, 0);
}

// The hidden position puts one coordinate just off the bar's edge of the screen and the other at
// 0. The hover area excludes its far edges: for kind 4 the pixel (799, 599) is inside, x = 800 is
// not.
TEST(MessageWindowBar, EachKindHasItsEdgeAndHoverArea)
{
    struct {
        uint16_t kind;
        int16_t x, y;
        float hiddenX, hiddenY;
        int insideX, insideY;
    } cases[] = {
        {2, 0, 0, 0, -40, 10, 0},
        {3, 600, 0, 800, 0, 700, 39},
        {4, 600, 560, 0, 600, 799, 599},
        {5, 0, 560, -200, 0, 0, 560},
    };
    auto window = std::make_unique<MessageWindow>();
    window->barWidth = 200;
    window->barHeight = 40;
    for (const auto& c : cases) {
        window->barType = c.kind;
        window->placeBar(800, 600);
        // Starting from 1 shows that a result of 0 was really written.
        float x = 1, y = 1;
        window->barHiddenPosition(800, 600, &x, &y);
        EXPECT_EQ(window->barX, c.x) << c.kind;
        EXPECT_EQ(window->barY, c.y) << c.kind;
        EXPECT_EQ(x, c.hiddenX) << c.kind;
        EXPECT_EQ(y, c.hiddenY) << c.kind;
        EXPECT_TRUE(window->pointInBarArea(c.insideX, c.insideY)) << c.kind;
        EXPECT_FALSE(window->pointInBarArea(c.x + 200, c.y)) << c.kind;
        EXPECT_FALSE(window->pointInBarArea(c.x, c.y + 40)) << c.kind;
    }
    // Kinds 0 and 1 have no hover area, although the width and height set above still apply.
    for (uint16_t kind : {0, 1}) {
        window->barType = kind;
        window->placeBar(800, 600);
        EXPECT_FALSE(window->barKindShows());
        EXPECT_FALSE(window->pointInBarArea(0, 0)) << kind;
    }
}

}  // namespace

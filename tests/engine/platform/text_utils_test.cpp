/*
 * Exercises the text helpers on short literals: picking a field by index, reading numbers from
 * fields, trimming a line in place, counting, replacing and copying a leading character. Where
 * there are many inputs, rows of input and expected result run through one loop that prints the
 * failing text. The helpers report success as 1 or 0 and write through a caller's pointer, so the
 * tests check both the return value and what the output holds after a failure.
 */
#include "engine/platform/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One row for both splitters. The result is the expected return value, and field is what the
// output must hold, which is an empty string when the call fails.
struct FieldCase {
    const char* text;
    uint32_t index;
    int result;
    const char* field;
};

// An empty field that exists differs from a missing one: index 1 of "a,,b" returns 1 with "",
// while index 3 of "a,b,c" returns 0 with "". In " 10 , 20 ;note" the text from ';' on is dropped
// first, then " 20 " is trimmed to "20".
TEST(GetField, SplitsTrimsAndCutsComments)
{
    const FieldCase cases[] = {
        {"a,b,c", 0, 1, "a"},
        {"a,b,c", 1, 1, "b"},
        {"a,b,c", 2, 1, "c"},
        {"a,b,c", 3, 0, ""},
        {" 10 , 20 ;note", 1, 1, "20"},
        {"abc", 0, 1, "abc"},
        {"abc", 1, 0, ""},
        {"a,,b", 1, 1, ""},
        {"\tx y\t,z", 0, 1, "x y"},
        {"a//b,c", 0, 1, "a"},
        {"a/b,c", 0, 1, "a/b"},
        {"a,b\nc,d", 1, 1, "b"},
        {"", 0, 1, ""},
    };
    for (const FieldCase& c : cases) {
        char out[16];
        // The filler leaves no terminator in the buffer, so a call that fails without writing one
        // shows up in the string comparison.
        std::memset(out, 'z', sizeof out);
        EXPECT_EQ(getField(c.text, c.index, ',', out, sizeof out), c.result) << c.text << " #" << c.index;
        EXPECT_STREQ(out, c.field) << c.text << " #" << c.index;
    }
}

TEST(GetField, OutputTooSmallFailsEmpty)
{
    // Four bytes hold three characters and the terminator, so "abcd" fails and "abc" just fits.
    char out[4];
    EXPECT_EQ(getField("abcd,e", 0, ',', out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // Blanks trimmed away do not count against the size.
    EXPECT_EQ(getField("  abc  ,e", 0, ',', out, sizeof out), 1);
    EXPECT_STREQ(out, "abc");
}

TEST(GetField, LongPayloadIsNotCutAtAWorkBuffer)
{
    // The wanted field starts after 3001 bytes, so copying the text into a smaller fixed buffer
    // first would lose it.
    std::string text(3000, 'x');
    text += ",tail";
    char out[8];
    EXPECT_EQ(getField(text.c_str(), 1, ',', out, sizeof out), 1);
    EXPECT_STREQ(out, "tail");
}

// Unlike getField, text that lacks the separator has no field 0 either: "abc" at index 0 returns 0
// here and 1 there.
TEST(GetFieldBySeparator, NeedsTheSeparator)
{
    const FieldCase cases[] = {
        {"abc", 0, 0, ""},
        {"abc", 1, 0, ""},
        {"a::b::c", 0, 1, "a"},
        {"a::b::c", 2, 1, "c"},
        {"a::b::c", 3, 0, ""},
        {"a ::  b", 1, 1, "b"},
    };
    for (const FieldCase& c : cases) {
        char out[16];
        EXPECT_EQ(getFieldBySeparator(c.text, c.index, "::", out, sizeof out), c.result) << c.text;
        EXPECT_STREQ(out, c.field) << c.text;
    }
}

TEST(GetFieldNumbers, MissingFieldLeavesOutput)
{
    // 77 is a marker: a missing field must return 0 and leave the caller's value as it was, so a
    // default set beforehand survives.
    uint32_t number = 77;
    uint16_t small = 77;
    uint32_t decimal = 77;
    EXPECT_EQ(getFieldNumber("1,2", 2, ',', &number), 0);
    EXPECT_EQ(getFieldU16("1,2", 2, ',', &small), 0);
    EXPECT_EQ(getFieldU32("1,2", 2, ',', &decimal), 0);
    EXPECT_EQ(number, 77u);
    EXPECT_EQ(small, 77);
    EXPECT_EQ(decimal, 77u);

    EXPECT_EQ(getFieldNumber("1, 0x10", 1, ',', &number), 1);
    EXPECT_EQ(number, 16u);
    EXPECT_EQ(getFieldU32("1, 0x10", 1, ',', &decimal), 1);  // decimal only
    EXPECT_EQ(decimal, 0u);
    // A value too big for 16 bits is cut, not refused: 70000 - 65536 = 4464.
    EXPECT_EQ(getFieldU16("70000", 0, ',', &small), 1);  // low 16 bits
    EXPECT_EQ(small, 70000 & 0xFFFF);
    EXPECT_EQ(getFieldU32("-1", 0, ',', &decimal), 1);
    EXPECT_EQ(decimal, 0xFFFFFFFFu);
}

TEST(TrimLine, Cases)
{
    const char* cases[][2] = {
        {"  key = value // note", "key = value"},
        {" \t  ", ""},
        {"a;b//c", "a"},
        {"x//y;z", "x"},
        {"line\nnext", "line"},
        {"\tvalue\t", "value"},
        {"a/b", "a/b"},
    };
    for (const auto& c : cases) {
        // trimLine edits its argument, so each literal is copied into a writable array first.
        char text[64];
        std::strcpy(text, c[0]);
        trimLine(text);
        EXPECT_STREQ(text, c[1]) << c[0];
    }
}

TEST(Counting, CharsAndNonOverlappingSubstrings)
{
    EXPECT_EQ(countChar("a,b,,c", ','), 3u);
    // The search resumes after each match, at 0 and 2 here. Overlapping matches would give 3.
    EXPECT_EQ(countSubstring("aaaa", "aa"), 2u);
    EXPECT_EQ(countSubstring("abcabc", "bc"), 2u);
    EXPECT_EQ(countSubstring("abc", "x"), 0u);
    EXPECT_EQ(countSubstring("abc", ""), 0u);  // must not loop
}

TEST(ReplaceAll, TrimsPiecesAndHonoursTheBuffer)
{
    // The blanks next to the mark go too: the pieces "a " and " b" are trimmed before "X" joins
    // them.
    char text[32] = "a [N] b";
    EXPECT_EQ(replaceAll(text, sizeof text, "[N]", "X"), 1);
    EXPECT_STREQ(text, "aXb");

    char repeated[32] = "[N][N]!";
    EXPECT_EQ(replaceAll(repeated, sizeof repeated, "[N]", "ab"), 1);
    EXPECT_STREQ(repeated, "abab!");

    char none[16] = "plain";
    EXPECT_EQ(replaceAll(none, sizeof none, "[N]", "X"), 0);
    EXPECT_STREQ(none, "plain");

    // Two times "long" needs 9 bytes with the terminator and the array has 8, so the text must
    // stay whole rather than be half replaced.
    char small[8] = "[N][N]";
    EXPECT_EQ(replaceAll(small, sizeof small, "[N]", "long"), 0);  // 8 bytes + terminator
    EXPECT_STREQ(small, "[N][N]");
}

TEST(CopyFirstChar, StepsOverDoubleByteCharacters)
{
    char out[4];
    EXPECT_EQ(copyFirstChar("\x82\xa0z", out, sizeof out), 2);
    EXPECT_STREQ(out, "\x82\xa0");
    EXPECT_EQ(copyFirstChar("\x95\x5c", out, sizeof out), 2);  // trail byte 0x5C
    EXPECT_EQ(copyFirstChar("ab", out, sizeof out), 1);
    EXPECT_STREQ(out, "a");
    EXPECT_EQ(copyFirstChar("", out, sizeof out), 0);
    // A lead byte before the terminator is one byte and does not swallow it.
    EXPECT_EQ(copyFirstChar("\x82", out, sizeof out), 1);
    // The refused copy leaves the buffer untouched, where getField would have written an empty
    // string.
    char two[2] = {'q', 'q'};
    EXPECT_EQ(copyFirstChar("\x82\xa0", two, sizeof two), 0);  // no room for the terminator
    EXPECT_EQ(two[0], 'q');
}

}  // namespace

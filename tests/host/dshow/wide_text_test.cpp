/*
 * Checks conversion between code page 932 or UTF-8 bytes and wide characters, in both directions.
 * A table drives the decoder through fitting, too short, malformed and unsupported input, and
 * separate tests cover the counting mode, counted input and the way back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/dshow/wide_text.h"

namespace {

struct WideCase {
    const char* name;
    UINT codePage;
    const char* in;
    // The capacity told to the function, which may be smaller than the real array of 16.
    int outChars;
    int result;
    std::vector<WCHAR> expected;  // with the terminator when it fit
};

// "ムービー" in Shift-JIS and in UTF-8.
const char sjisMovie[] = "\x83\x80\x81\x5B\x83\x72\x81\x5B";
// The same four characters take 8 bytes in Shift-JIS and 12 here, yet both rows expect 5 with the
// terminator.
const char utf8Movie[] = "\xE3\x83\xA0\xE3\x83\xBC\xE3\x83\x93\xE3\x83\xBC";

TEST(MultiByteToWideChar, ConvertsOrFailsAsAWhole)
{
    // The result counts the terminator: "op.avi" gives 6 + 1 = 7. "abcd" needs 5 units but has 4,
    // so it gives 0 and an empty string.
    const WideCase cases[] = {
        {"ascii", 932, "op.avi", 16, 7, {'o', 'p', '.', 'a', 'v', 'i', 0}},
        {"shift-jis", 932, sjisMovie, 16, 5, {0x30E0, 0x30FC, 0x30D3, 0x30FC, 0}},
        {"ansi is 932", CP_ACP, sjisMovie, 16, 5, {0x30E0, 0x30FC, 0x30D3, 0x30FC, 0}},
        {"utf-8", CP_UTF8, utf8Movie, 16, 5, {0x30E0, 0x30FC, 0x30D3, 0x30FC, 0}},
        {"exact fit", 932, "abc", 4, 4, {'a', 'b', 'c', 0}},
        {"one short", 932, "abcd", 4, 0, {0}},
        {"lead byte without trail", 932, "a\x83", 16, 0, {0}},
        {"unknown code page", 1252, "abc", 16, 0, {0}},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The filler is not zero, so a zero found below was written by the call.
        std::vector<WCHAR> out(16, 0xEEEE);
        int result = MultiByteToWideChar(c.codePage, MB_PRECOMPOSED, c.in, -1, out.data(), c.outChars);
        EXPECT_EQ(result, c.result);
        // Units beyond the expected ones are not compared; failing rows check just the first.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(out[i], c.expected[i]) << i;
    }
}

TEST(MultiByteToWideChar, CountsWithoutOutputAndTakesByteLengths)
{
    EXPECT_EQ(MultiByteToWideChar(932, 0, sjisMovie, -1, nullptr, 0), 5);
    WCHAR out[4] = {};
    // Two bytes of a counted text: one character, no terminator added.
    EXPECT_EQ(MultiByteToWideChar(932, 0, sjisMovie, 2, out, 4), 1);
    EXPECT_EQ(out[0], 0x30E0);
}

TEST(WideToCp932, RoundTripsAndRefusesWhatDoesNotFit)
{
    WCHAR wide[8];
    ASSERT_EQ(MultiByteToWideChar(932, 0, sjisMovie, -1, wide, 8), 5);
    char back[16];
    ASSERT_EQ(hostWideToCp932(wide, back, sizeof back), 1);
    EXPECT_STREQ(back, sjisMovie);
    char small[8];  // eight bytes and the terminator do not fit
    // Too small a target yields an empty string rather than a cut text, which could end inside a
    // two-byte character.
    EXPECT_EQ(hostWideToCp932(wide, small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

} // namespace

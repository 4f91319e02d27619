/*
 * Checks the two converters between Shift-JIS (code page 932) and UTF-8: a table is run in both
 * directions, then short buffers and bad input must fail with 0.
 */
#include "host/win32/codepage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct CodepageCase {
    const char* cp932;
    const char* utf8;
};

// Kana, a kanji whose trail byte is 0x5C, the full-width tilde and ASCII.
const CodepageCase kRoundTrips[] = {
    {"save", "save"},
    {"\x82\xa0\x82\xa2", "\xe3\x81\x82\xe3\x81\x84"},
    {"\x83\x5c\x83\x74\x83\x67", "\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88"},
    {"dir\\\x95\x5c.txt", "dir\\\xe8\xa1\xa8.txt"},
    {"", ""},
};

TEST(Codepage, ConvertsBothWays)
{
    for (const CodepageCase& c : kRoundTrips) {
        char out[64];
        ASSERT_EQ(hostCp932ToUtf8(c.cp932, out, sizeof out), 1) << c.utf8;
        EXPECT_STREQ(out, c.utf8);
        ASSERT_EQ(hostUtf8ToCp932(c.utf8, out, sizeof out), 1) << c.utf8;
        EXPECT_STREQ(out, c.cp932);
    }
}

TEST(Codepage, TooSmallOutputFailsEmpty)
{
    char out[6];
    // Filled with 'x' so that the empty string seen after a failure must have been written by the
    // converter.
    std::memset(out, 'x', sizeof out);
    // Six UTF-8 bytes need seven with the terminator.
    EXPECT_EQ(hostCp932ToUtf8("\x82\xa0\x82\xa2", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(hostCp932ToUtf8("abcdef", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // Five characters and the terminator fill the six bytes exactly, so this is the longest text
    // that fits.
    EXPECT_EQ(hostCp932ToUtf8("abcde", out, sizeof out), 1);
    EXPECT_STREQ(out, "abcde");
}

TEST(Codepage, InvalidInputFails)
{
    char out[32];
    // The valid 'a' before the cut-off pair must not be left in the output.
    EXPECT_EQ(hostCp932ToUtf8("a\x82", out, sizeof out), 0);  // lead byte without trail
    EXPECT_STREQ(out, "");
    EXPECT_EQ(hostUtf8ToCp932("\xff\xfe", out, sizeof out), 0);
    EXPECT_EQ(hostUtf8ToCp932("\xf0\x9f\x98\x80", out, sizeof out), 0);  // no Shift-JIS form
    EXPECT_EQ(hostCp932ToUtf8(nullptr, out, sizeof out), 0);
    EXPECT_EQ(hostCp932ToUtf8("a", nullptr, 0), 0);
}

}  // namespace

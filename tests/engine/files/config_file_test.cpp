/*
 * Checks how ConfigFile looks up keys in sections of a text file, using small files written to a
 * temporary folder. An open binds the object to a path, or to a byte range inside an archive, and
 * the getters then search it for a section and a key. The first tests share one sample text
 * through a fixture; the later ones build their own files to reach limits of line length, read
 * chunks, line count and entry size. Many checks preset the output, because whether a failed
 * lookup clears it or leaves it alone is part of the behaviour under test.
 */
#include "engine/files/config_file.h"
#include "engine/files/entry_line_reader.h"
#include "tests/support/temp_folder.h"
#include "tools/vorlinde-pack/pac_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each line stands for one syntax rule: spaces and tabs around names and values, both comment
// marks, a line without an equals sign, a repeated key and a repeated section. Changing a line
// changes the expectations in Syntax and NumericGetters.
const char kConfig[] =
    "TOP=before any section\n"
    "  [ SYSTEM ]  \n"
    "SYS_DEF_TEXTSPEED = 2 ; normal\n"
    "TWO=a=b\n"
    "lower=1\n"
    "NOEQUALS\n"
    "EMPTY=\n"
    "COMMENT=x // note\n"
    "\tTABBED\t=\t5\t\n"
    "HEX1=ff00ff\n"
    "HEX2=0x80\n"
    "HEX3=G1\n"
    "HEX4=123456789\n"
    "BIG=70000\n"
    "NEG=-1\n"
    "DUP=first\n"
    "DUP=second\n"
    "[OTHER]\n"
    "LATER=1\n"
    "[SYSTEM]\n"
    "SECOND_COPY=1\n";

// The value is checked for failed lookups too, where result is 0 and the text must be empty.
struct StringCase {
    const char* section;
    const char* key;
    int result;
    const char* value;
};

class ConfigFileTest : public ::testing::Test {
protected:
    // Every test on this fixture starts with the sample already bound; a test may open another
    // file on the same object.
    void SetUp() override
    {
        folder.write("cfg.txt", kConfig);
        ASSERT_EQ(config.open((folder.path() + "/cfg.txt").c_str(), 0), 1);
    }
    TempFolder folder;
    ConfigFile config;
};

TEST_F(ConfigFileTest, Syntax)
{
    // Names are matched with case, so "LOWER" and "system" find nothing. A second equals sign ends
    // the value, so "TWO=a=b" gives "a". A key without an equals sign counts as found with an
    // empty value, and the first of two equal keys wins.
    const StringCase cases[] = {
        {"SYSTEM", "SYS_DEF_TEXTSPEED", 1, "2"},
        {"SYSTEM", "TWO", 1, "a"},
        {"SYSTEM", "LOWER", 0, ""},
        {"system", "TWO", 0, ""},
        {"SYSTEM", "NOEQUALS", 1, ""},
        {"SYSTEM", "EMPTY", 1, ""},
        {"SYSTEM", "COMMENT", 1, "x"},
        {"SYSTEM", "TABBED", 1, "5"},
        {"SYSTEM", "DUP", 1, "first"},
        {"SYSTEM", "LATER", 0, ""},         // stands after the next section line
        {"SYSTEM", "SECOND_COPY", 0, ""},   // only the first section of a name is searched
        {"OTHER", "LATER", 1, "1"},
        {"SYSTEM", "TOP", 0, ""},
        {"MISSING", "TWO", 0, ""},
    };
    for (const StringCase& c : cases) {
        char value[64];
        // The preset shows that a missing key or section in a readable file empties the output
        // instead of leaving it.
        std::strcpy(value, "preset");
        EXPECT_EQ(config.getString(c.section, c.key, value, sizeof value), c.result) << c.key;
        EXPECT_STREQ(value, c.value) << c.key;
    }
}

TEST_F(ConfigFileTest, NumericGetters)
{
    uint32_t number = 99;
    EXPECT_EQ(config.getInt("SYSTEM", "SYS_DEF_TEXTSPEED", &number), 1);
    EXPECT_EQ(number, 2u);
    // Unlike getString, the numeric getters leave the output untouched when the key is absent. A
    // key with an empty value is found and gives 0.
    number = 99;
    EXPECT_EQ(config.getInt("SYSTEM", "ABSENT", &number), 0);
    EXPECT_EQ(number, 99u);
    EXPECT_EQ(config.getInt("SYSTEM", "EMPTY", &number), 1);
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(config.getInt("SYSTEM", "NEG", &number), 1);
    // -1 is stored as its unsigned 32-bit pattern.
    EXPECT_EQ(number, 0xFFFFFFFFu);

    uint16_t small = 5;
    EXPECT_EQ(config.getShort("SYSTEM", "BIG", &small), 1);
    // Narrow getters keep the low bits instead of failing: 70000 becomes 4464 in 16 bits and 112
    // in 8.
    EXPECT_EQ(small, 70000 & 0xFFFF);
    uint8_t byte = 5;
    EXPECT_EQ(config.getByte("SYSTEM", "BIG", &byte), 1);
    EXPECT_EQ(byte, 70000 & 0xFF);
    byte = 5;
    EXPECT_EQ(config.getByte("SYSTEM", "ABSENT", &byte), 0);
    EXPECT_EQ(byte, 5);

    // The "0x" prefix is optional. In "G1" the letter that is no hex digit adds nothing, which
    // leaves 1, and of nine digits the last eight remain, so 123456789 gives 0x23456789.
    const struct {
        const char* key;
        uint32_t value;
    } hex[] = {{"HEX1", 16711935u}, {"HEX2", 128u}, {"HEX3", 1u}, {"HEX4", 0x23456789u}, {"EMPTY", 0u}};
    for (const auto& c : hex) {
        uint32_t value = 1234;
        EXPECT_EQ(config.getHex("SYSTEM", c.key, &value), 1) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST_F(ConfigFileTest, ValueTooLongForOutputFails)
{
    // Two bytes are just enough for a single character and its terminator, so both lookups must
    // succeed.
    char value[2];
    EXPECT_EQ(config.getString("SYSTEM", "TWO", value, sizeof value), 1);
    EXPECT_EQ(config.getString("SYSTEM", "COMMENT", value, sizeof value), 1);
    char tiny[3] = "zz";
    folder.write("long.txt", "[S]\nK=abcdef\n");
    ASSERT_EQ(config.open((folder.path() + "/long.txt").c_str(), 0), 1);
    // Six characters do not fit in three bytes. The lookup fails and empties the output; it does
    // not hand back a shortened value.
    EXPECT_EQ(config.getString("S", "K", tiny, sizeof tiny), 0);
    EXPECT_STREQ(tiny, "");
}

TEST(ConfigFile, MissingFileLeavesOutputAndBinding)
{
    TempFolder folder;
    folder.write("a.txt", "[S]\nK=1\n");
    ConfigFile config;
    char value[8] = "keep";
    // An object that was never opened leaves the output as it was, unlike a key missing from a
    // readable file.
    EXPECT_EQ(config.getString("S", "K", value, sizeof value), 0);  // unbound
    EXPECT_STREQ(value, "keep");
    ASSERT_EQ(config.open((folder.path() + "/a.txt").c_str(), 0), 1);
    // A failed open keeps the earlier binding, so the next lookup still reads a.txt.
    EXPECT_EQ(config.open((folder.path() + "/missing.txt").c_str(), 0), 0);
    EXPECT_EQ(config.getString("S", "K", value, sizeof value), 1);  // still the first file
    EXPECT_STREQ(value, "1");
    // The getter depends on the file at lookup time: once it is deleted the key is no longer
    // found, and the output stays untouched as in the unbound case.
    std::remove((folder.path() + "/a.txt").c_str());
    std::strcpy(value, "keep");
    EXPECT_EQ(config.getString("S", "K", value, sizeof value), 0);
    EXPECT_STREQ(value, "keep");
}

TEST(ConfigFile, CrLfLines)
{
    TempFolder folder;
    // The carriage return must not become part of a value: "K=value" has to come out with five
    // characters, and "M=" has to be empty.
    folder.write("crlf.txt", "[S]\r\nK=value\r\nL=x\r\n\r\n[T]\r\nM=\r\n");
    ConfigFile config;
    ASSERT_EQ(config.open((folder.path() + "/crlf.txt").c_str(), 0), 1);
    char value[16];
    EXPECT_EQ(config.getString("S", "K", value, sizeof value), 1);
    EXPECT_STREQ(value, "value");
    EXPECT_EQ(config.getString("T", "M", value, sizeof value), 1);
    EXPECT_STREQ(value, "");
}

TEST(ConfigFile, LongLinesAreReadInPieces)
{
    TempFolder folder;
    std::string text = "[S]\n;" + std::string(600, 'c') + "\n";
    // 259 bytes make one line; the rest of this one reads as the key line "K=tail".
    text += std::string(259, 'x') + "K=tail\n";
    // The first piece of 259 bytes holds "V=" and 257 letters, so the value ends there and the
    // other 43 letters form a line of their own. The output has room for 299, so the cut comes
    // from the line limit, not from the buffer.
    text += "V=" + std::string(300, 'v') + "\n";
    folder.write("long.txt", text);
    ConfigFile config;
    ASSERT_EQ(config.open((folder.path() + "/long.txt").c_str(), 0), 1);
    char value[300];
    EXPECT_EQ(config.getString("S", "K", value, sizeof value), 1);
    EXPECT_STREQ(value, "tail");
    EXPECT_EQ(config.getString("S", "V", value, sizeof value), 1);
    EXPECT_EQ(std::string(value), std::string(257, 'v'));
}

// Lines that straddle the reader's chunks: a CR at the last byte of a chunk
// with its LF in the next, and a key line cut in two by the chunk's end.
TEST(ConfigFile, LinesAcrossReadChunksKeepTheirBytes)
{
    const size_t chunk = EntryLineReader::chunkSize;
    std::string crAtEnd = "[S]\r\n";
    // Short lines fill most of the chunk. Stopping early leaves at least two bytes for the
    // semicolons that follow, which put the CR exactly on the chunk's last byte.
    while (crAtEnd.size() + 6 < chunk - 1)
        crAtEnd += "F=1\r\n";
    crAtEnd += std::string(chunk - 1 - crAtEnd.size(), ';') + "\r\nK=crlf\r\n";
    ASSERT_EQ(crAtEnd[chunk - 1], '\r');
    // The section line takes 4 bytes, the semicolons chunk - 7 and the newline 1, so K lands at
    // chunk - 2 and the equals sign at chunk - 1. The value then starts in the next chunk.
    std::string keyAcross = "[S]\n" + std::string(chunk - 7, ';') + "\nK=across\n";
    ASSERT_EQ(keyAcross.substr(chunk - 1, 4), "=acr");
    const struct {
        const std::string& text;
        const char* expected;
    } cases[] = {{crAtEnd, "crlf"}, {keyAcross, "across"}};
    TempFolder folder;
    for (const auto& c : cases) {
        folder.write("chunks.txt", c.text);
        ConfigFile config;
        ASSERT_EQ(config.open((folder.path() + "/chunks.txt").c_str(), 0), 1);
        char value[16];
        EXPECT_EQ(config.getString("S", "K", value, sizeof value), 1) << c.expected;
        EXPECT_STREQ(value, c.expected);
    }
}

TEST(ConfigFile, SearchesStopAfterTenThousandLines)
{
    TempFolder folder;
    std::string filler;
    for (int i = 0; i < 10000; ++i)
        filler += "F=1\n";
    folder.write("far_key.txt", "[S]\n" + filler + "K=1\n");
    // Dropping 4 bytes removes one filler line. K is then the 10000th line after the section line
    // and is found; in far_key.txt it is the 10001st and is not. The section line itself is not
    // counted in the key search.
    folder.write("near_key.txt", "[S]\n" + filler.substr(4) + "K=1\n");
    folder.write("far_section.txt", filler + "[S]\nK=1\n");
    const struct {
        const char* file;
        int found;
    } cases[] = {{"far_key.txt", 0}, {"near_key.txt", 1}, {"far_section.txt", 0}};
    for (const auto& c : cases) {
        ConfigFile config;
        ASSERT_EQ(config.open((folder.path() + "/" + c.file).c_str(), 0), 1);
        uint32_t value = 0;
        EXPECT_EQ(config.getInt("S", "K", &value), c.found) << c.file;
    }
}

TEST(ConfigFile, ArchiveEntryIsReadWithinItsBounds)
{
    TempFolder folder;
    // The entry ends without a newline; the next entry looks like more keys.
    std::string archive = buildPacArchive({{"_system", "[S]\nA=1\nB=2"}, {"other", "X\nC=3\n[T]\nD=4\n"}});
    folder.write("srp.pac", archive);
    std::vector<PacEntryInfo> index;
    ASSERT_TRUE(readPacIndex(archive, &index));
    ConfigFile config;
    // The offset and size restrict the search to the first entry, although the path names the
    // whole archive.
    ASSERT_EQ(config.open((folder.path() + "/srp.pac").c_str(), index[0].offset, index[0].size), 1);
    char value[16];
    EXPECT_EQ(config.getString("S", "A", value, sizeof value), 1);
    EXPECT_STREQ(value, "1");
    EXPECT_EQ(config.getString("S", "B", value, sizeof value), 1);
    EXPECT_STREQ(value, "2");  // not "2X"
    // C and D stand in the next entry. A reader that ran past the end would find C in section S,
    // because no section line comes before it.
    EXPECT_EQ(config.getString("S", "C", value, sizeof value), 0);
    EXPECT_EQ(config.getString("T", "D", value, sizeof value), 0);
    // An entry that claims more bytes than the file holds is not read.
    ASSERT_EQ(config.open((folder.path() + "/srp.pac").c_str(), index[0].offset, 100000), 1);
    std::strcpy(value, "keep");
    // The open above succeeds with the oversized entry; the mismatch shows only when a lookup
    // tries to read it.
    EXPECT_EQ(config.getString("S", "A", value, sizeof value), 0);
}

}  // namespace

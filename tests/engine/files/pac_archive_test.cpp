/*
 * Checks findInPac, which looks a name up in an archive's index and returns where its data lies.
 * The archives come from the packing tool's own writer, so reader and writer are held to the same
 * format. Damaged ones are made by cutting or patching a good archive.
 */
#include "engine/files/pac_archive.h"
#include "tests/support/temp_folder.h"
#include "tools/vorlinde-pack/pac_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Overwrites four bytes in little-endian order: 1000 becomes E8 03 00 00. The string is taken by
// value, so the caller's good archive stays intact.
std::string withU32(std::string bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = (char)((value >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(FindInPac, ExactNamesWithoutRegardToCase)
{
    TempFolder folder;
    // The longest name has eight characters and sets the width of the name field, so shorter names
    // are padded and this one fills it.
    std::string archive = buildPacArchive({{"BG01", "aaaa"}, {"bg01a", "bb"}, {"bg01", "second"}, {"full8chr", "c"}});
    folder.write("grd.pac", archive);
    std::string path = folder.path() + "/grd.pac";
    const struct {
        const char* name;
        int found;
        std::string data;
    } cases[] = {
        {"bg01", 1, "aaaa"},  // first match wins
        {"BG01A", 1, "bb"},
        {"bg0", 0, ""},
        {"bg01ab", 0, ""},
        {"full8chr", 1, "c"},  // a name filling its field has no terminator
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        uint32_t offset = 0;
        uint32_t size = 0;
        EXPECT_EQ(findInPac(path.c_str(), c.name, &offset, &size), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(archive.substr(offset, size), c.data) << c.name;
        }
    }
    uint32_t offset = 0;
    uint32_t size = 0;
    EXPECT_EQ(findInPac((folder.path() + "/none.pac").c_str(), "bg01", &offset, &size), 0);
}

TEST(FindInPac, DoubleByteNamesFoldOnlySingleBytes)
{
    TempFolder folder;
    // 0x82 0x61 and 0x82 0x81 differ only by what an ASCII fold would merge.
    folder.write("a.pac", buildPacArchive({{"\x82\x61", "x"}}));
    uint32_t offset = 0;
    uint32_t size = 0;
    std::string path = folder.path() + "/a.pac";
    EXPECT_EQ(findInPac(path.c_str(), "\x82\x61", &offset, &size), 1);
    // 0x61 and 0x41 are "a" and "A" as single bytes, but here each is the second half of a
    // double-byte character and must not be folded.
    EXPECT_EQ(findInPac(path.c_str(), "\x82\x41", &offset, &size), 0);
}

TEST(FindInPac, CorruptArchivesFindNothing)
{
    // The header takes 7 bytes: count at 0, name width at 2, data base at 3. An entry is 1 name
    // byte, a 4-byte offset and a 4-byte size, so the patches below hit offset at +1 and size at
    // +5. Eight data bytes follow, which makes a size of 9 too long.
    std::string good = buildPacArchive({{"a", "1234"}, {"b", "5678"}});
    // Layout: width 1, entries of 9 bytes at 7 and 16, data base 25.
    const struct {
        const char* what;
        std::string bytes;
        const char* name;
    } cases[] = {
        {"empty file", "", "a"},
        {"header only", good.substr(0, 5), "a"},
        {"index cut short", good.substr(0, 20), "a"},
        {"count beyond the file", std::string("\xff\xff", 2) + good.substr(2), "zz"},
        {"offset past the end", withU32(good, 7 + 1, 1000), "a"},
        {"size past the end", withU32(good, 7 + 5, 9), "a"},
        {"base past the end", withU32(good, 3, 0xFFFFFFF0u), "a"},
        {"size wraps", withU32(good, 16 + 5, 0xFFFFFFFFu), "b"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        folder.write("bad.pac", c.bytes);
        // A marker value: a failed lookup must not write to its outputs.
        uint32_t offset = 77;
        uint32_t size = 77;
        EXPECT_EQ(findInPac((folder.path() + "/bad.pac").c_str(), c.name, &offset, &size), 0) << c.what;
        EXPECT_EQ(offset, 77u) << c.what;
    }
    folder.write("good.pac", good);
    uint32_t offset = 0;
    uint32_t size = 0;
    ASSERT_EQ(findInPac((folder.path() + "/good.pac").c_str(), "b", &offset, &size), 1);
    EXPECT_EQ(good.substr(offset, size), "5678");
}

}  // namespace

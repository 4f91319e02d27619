// MemoryFile: loading an entry and the four decoder callbacks.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/sound/memory_file.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

class MemoryFileTest : public HostFixture {
protected:
    MemoryFileTest() : folder(true) {}
    void SetUp() override
    {
        HostFixture::SetUp();
        // 6 bytes of header, 10 letters and 7 bytes of trailer, 23 in all. The entry used by the
        // tests is therefore size 10 at offset 6.
        folder.write("vic.pac", "headerABCDEFGHIJtrailer");
    }
    TempFolder folder;
};

TEST_F(MemoryFileTest, LoadsAnEntryAndRefusesOneOutsideTheFile)
{
    MemoryFile m;
    ASSERT_EQ(1, m.load("vic.pac", 10, 6));
    EXPECT_EQ(10u, m.size);
    EXPECT_EQ(0u, m.position);
    EXPECT_EQ("ABCDEFGHIJ", std::string(reinterpret_cast<char*>(m.block), m.size));
    // Loading again into the same object replaces the first entry.
    ASSERT_EQ(1, m.load("vic.pac", 0, 16));  // size 0: the rest of the file
    EXPECT_EQ("trailer", std::string(reinterpret_cast<char*>(m.block), m.size));
    EXPECT_EQ(23u, MemoryFile::fileLength("vic.pac"));
    EXPECT_EQ(0u, MemoryFile::fileLength("missing.pac"));

    // An entry must end inside the 23 bytes: 20 at 6 would end at 26. Offset 23 is refused even
    // with size 0, as no bytes are left there. The huge values must not slip through the range
    // check.
    struct Case {
        DWORD size, offset;
    } refused[] = {{20, 6}, {1, 23}, {0, 23}, {0xFFFFFFFFu, 0}, {4, 0xFFFFFFF0u}};
    for (const Case& c : refused) {
        EXPECT_EQ(0, m.load("vic.pac", c.size, c.offset)) << c.size << " at " << c.offset;
        // A refused load also drops the block loaded before it, so no stale entry can be played.
        EXPECT_EQ(nullptr, m.block);
        EXPECT_EQ(0u, m.size);
    }
    EXPECT_EQ(0, m.load("", 4, 0));
    EXPECT_EQ(0, m.load("missing.pac", 4, 0));
}

TEST_F(MemoryFileTest, ReadCopiesWholeElementsUpToTheEnd)
{
    MemoryFile m;
    ASSERT_EQ(1, m.load("vic.pac", 10, 6));
    char out[16] = {};
    // Element size comes before the count, as in fread. Five elements of 3 bytes are asked for,
    // three fit in 10 bytes, and the position stops at 9.
    EXPECT_EQ(3u, memoryFileRead(out, 3, 5, &m));  // 9 of 10 bytes
    EXPECT_EQ("ABCDEFGHI", std::string(out, 9));
    EXPECT_EQ(9, memoryFileTell(&m));
    EXPECT_EQ(0u, memoryFileRead(out, 3, 5, &m));  // one byte left: no whole element
    EXPECT_EQ(1u, memoryFileRead(out, 1, 5, &m));
    EXPECT_EQ('J', out[0]);
    EXPECT_EQ(0u, memoryFileRead(nullptr, 1, 5, &m));
}

TEST_F(MemoryFileTest, SeekTable)
{
    // A seek out of range returns -1 but still moves to the nearer end: from 4, -5 lands on 0, and
    // an absolute 11 lands on 10. The end itself, 10, is valid. An unknown whence leaves the
    // position alone.
    struct Case {
        int64_t offset;
        int whence;
        int result;
        DWORD position;  // from a start at 4
    } cases[] = {
        {2, SEEK_SET, 0, 2},
        {10, SEEK_SET, 0, 10},
        {11, SEEK_SET, -1, 10},
        {-5, SEEK_SET, -1, 0},
        {3, SEEK_CUR, 0, 7},
        {-4, SEEK_CUR, 0, 0},
        {-5, SEEK_CUR, -1, 0},
        {0, SEEK_END, 0, 10},
        {-10, SEEK_END, 0, 0},
        {1, SEEK_END, -1, 10},
        {0x100000002LL, SEEK_SET, 0, 2},  // only the low 32 bits count
        {0, 3, -1, 4},
    };
    for (const Case& c : cases) {
        // A fresh file for each row, since even failed seeks move the position.
        MemoryFile m;
        ASSERT_EQ(1, m.load("vic.pac", 10, 6));
        m.position = 4;
        EXPECT_EQ(c.result, memoryFileSeek(&m, c.offset, c.whence)) << c.offset << " whence " << c.whence;
        EXPECT_EQ(c.position, m.position) << c.offset << " whence " << c.whence;
    }
}

TEST_F(MemoryFileTest, CloseFreesAndAFreeAfterItDoesNothing)
{
    MemoryFile m;
    ASSERT_EQ(1, m.load("vic.pac", 10, 6));
    EXPECT_EQ(0, memoryFileClose(&m));
    EXPECT_EQ(nullptr, m.block);
    EXPECT_EQ(0u, m.size);
    // The callback frees the block but the object lives on, so its own free may follow and must
    // find nothing to do.
    m.free();
    EXPECT_EQ(-1, memoryFileClose(nullptr));
}

}  // namespace

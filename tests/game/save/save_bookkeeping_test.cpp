/*
 * Pins the byte layout, the mending rules and the automatic-slot rotation of SaveBookkeeping.
 * Known values go through write to fixed offsets and come back through read. The mending test then
 * spoils one field at a time in those same bytes and reads them into a record that already holds
 * configured slot counts, the fallback for bad ones. The rotation is tested without bytes, by
 * asking for a slot and then advancing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/save/save_bookkeeping.h"

namespace {

uint32_t u32At(const uint8_t* bytes, int offset)
{
    // Fields start at offsets such as 6 and 10, which are not multiples of four, so the value is
    // copied out instead of being read through a cast pointer.
    uint32_t value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

SaveBookkeeping sample()
{
    // The values agree with each other, so read has nothing to mend: slot 7 is within the 40
    // player slots and rotation 3 within the page of 10.
    SaveBookkeeping book;
    book.lastPage = 2;
    book.lastSavedSlot = 7;
    book.manualSlotCount = 40;
    book.autoRotation = 3;
    book.autoSlotCount = 10;
    book.skipNextAuto = 1;
    book.resumePresent = 1;
    return book;
}

TEST(SaveBookkeepingTest, ThirtyPackedBytesRoundTrip)
{
    uint8_t bytes[SaveBookkeeping::Size + 2];
    // The filler shows that write itself zeroes the gap at bytes 4 and 5.
    std::memset(bytes, 0xEE, sizeof(bytes));
    sample().write(bytes);
    EXPECT_EQ(u32At(bytes, 0), 2u);
    EXPECT_EQ(bytes[4], 0);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(u32At(bytes, 6), 7u);
    EXPECT_EQ(u32At(bytes, 10), 40u);
    EXPECT_EQ(u32At(bytes, 14), 3u);
    EXPECT_EQ(u32At(bytes, 18), 10u);
    EXPECT_EQ(u32At(bytes, 22), 1u);
    EXPECT_EQ(u32At(bytes, 26), 1u);
    EXPECT_EQ(bytes[30], 0xEE) << "nothing beyond the 30 bytes is written";

    SaveBookkeeping read;
    ASSERT_EQ(read.read(bytes), 1);
    EXPECT_EQ(read.lastPage, 2u);
    EXPECT_EQ(read.lastSavedSlot, 7u);
    EXPECT_EQ(read.manualSlotCount, 40u);
    EXPECT_EQ(read.autoRotation, 3u);
    EXPECT_EQ(read.autoSlotCount, 10u);
    EXPECT_EQ(read.skipNextAuto, 1u);
    EXPECT_EQ(read.resumePresent, 1u);
}

TEST(SaveBookkeepingTest, NonsenseFromAFileIsMendedFieldByField)
{
    // Before reading, the configured layout: 30 player slots and a page of 6.
    const struct {
        const char* what;
        int offset;
        uint32_t value;
        int mendedOffset;  // the field that comes out other than stored
        uint32_t mended;
    } cases[] = {
        {"automatic page reaching the resume slot", 10, 988, 10, 30},
        {"slot counts that wrap around", 18, 0xFFFFFFF0u, 18, 6},
        {"last saved slot beyond the player's", 6, 41, 6, 0},
        {"rotation outside the page", 14, 10, 14, 0},
        {"skip flag not 0 or 1", 22, 2, 22, 0},
        {"resume flag not 0 or 1", 26, 5, 26, 0},
        {"page another screen's grid has", 0, 5, -1, 0},
        {"page of no grid at all", 0, 0xFFFFFFFFu, -1, 0},
    };
    // In the wrapping case 40 + 0xFFFFFFF0 comes to 24 in 32 bits, so a check of the plain sum
    // would accept it.
    for (const auto& c : cases) {
        uint8_t bytes[SaveBookkeeping::Size];
        sample().write(bytes);
        std::memcpy(bytes + c.offset, &c.value, 4);
        SaveBookkeeping book;
        // These differ from the 40 and 10 in the bytes, which shows where the counts came from.
        // Slot 7 and rotation 3 fit both layouts, so they stand when the counts fall back.
        book.manualSlotCount = 30;
        book.autoSlotCount = 6;
        EXPECT_EQ(book.read(bytes), c.mendedOffset < 0 ? 1 : 0) << c.what;
        uint8_t expected[SaveBookkeeping::Size];
        std::memcpy(expected, bytes, sizeof expected);
        if (c.mendedOffset >= 0)
            std::memcpy(expected + c.mendedOffset, &c.mended, 4);
        if (c.mendedOffset == 10 || c.mendedOffset == 18) {
            // The counts go back to the configured pair together.
            const uint32_t manual = 30, automatic = 6;
            std::memcpy(expected + 10, &manual, 4);
            std::memcpy(expected + 18, &automatic, 4);
        }
        uint8_t read[SaveBookkeeping::Size];
        book.write(read);
        for (int offset : {0, 6, 10, 14, 18, 22, 26})
            EXPECT_EQ(u32At(read, offset), u32At(expected, offset)) << c.what << " field at " << offset;
    }
}

TEST(SaveBookkeepingTest, AutomaticSavesRotateThroughThePage)
{
    const struct {
        uint32_t autoCount;
        std::vector<uint32_t> slots;
    } cases[] = {
        {3, {13, 14, 15, 13, 14}},
        {1, {13, 13, 13}},
        {0, {13, 13, 13}},  // no automatic page: always the slot after the player's
    };
    for (const auto& c : cases) {
        SaveBookkeeping book;
        book.manualSlotCount = 12;
        book.autoSlotCount = c.autoCount;
        for (size_t i = 0; i < c.slots.size(); ++i) {
            // The slot is the player count + 1 + the rotation: 12 + 1 + 0 = 13 first, then 14 and
            // 15, and back to 13 after three.
            EXPECT_EQ(book.nextAutoSlot(), c.slots[i]) << c.autoCount << " save " << i;
            book.advanceAutoRotation();
        }
    }
}

} // namespace

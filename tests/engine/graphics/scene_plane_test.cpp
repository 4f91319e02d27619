/*
 * Checks a scene plane's group lookup, draw order and image slot layout, and the colour name
 * parser. Each plane test builds its own ScenePlane on the heap, so no state passes between tests.
 * The layout test compares raw bytes, so it holds only for little-endian integers and unpadded
 * records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/graphics/colour_names.h"
#include "engine/graphics/scene_plane.h"

namespace {

TEST(ScenePlaneTest, GroupsCountFixedFirstThenOrdered)
{
    auto plane = std::make_unique<ScenePlane>();
    EXPECT_EQ(&plane->fixedGroups[0], plane->group(0));
    EXPECT_EQ(&plane->fixedGroups[4], plane->group(4));
    EXPECT_EQ(&plane->orderedGroups[0], plane->group(5));
    EXPECT_EQ(&plane->orderedGroups[9], plane->group(14));
    EXPECT_EQ(nullptr, plane->group(-1));
    EXPECT_EQ(nullptr, plane->group(15));
}

TEST(ScenePlaneTest, DrawOrderStartsWithTheFirstFiveReversedAndRefusesBadValues)
{
    auto plane = std::make_unique<ScenePlane>();
    const uint32_t initial[] = {4, 3, 2, 1, 0, 5, 6, 7, 8, 9};
    EXPECT_EQ(0, std::memcmp(initial, plane->drawOrder, sizeof(initial)));

    const uint32_t reversed[] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    ASSERT_EQ(1, plane->setDrawOrder(reversed));
    EXPECT_EQ(0, std::memcmp(reversed, plane->drawOrder, sizeof(reversed)));

    // The last value, 10, lies outside 0 to 9. Nothing may be written before the refusal, so the
    // reversed order set above must survive whole.
    const uint32_t bad[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10};
    EXPECT_EQ(0, plane->setDrawOrder(bad));
    EXPECT_EQ(0, std::memcmp(reversed, plane->drawOrder, sizeof(reversed)));
}

TEST(ScenePlaneTest, ImageSlotTableIsPackedRecordsOfFortyOneBytes)
{
    auto plane = std::make_unique<ScenePlane>();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(plane->imageSlots);
    for (size_t i = 0; i < ScenePlane::ImageSlotTableSize; ++i)
        ASSERT_EQ(0, bytes[i]) << i;

    ImageSlot& record = plane->imageSlots[7][12];
    std::strcpy(record.name, "ch_a");
    record.filter = 3;
    record.offsetX = -2;
    record.offsetY = 0x01020304;
    // Rows hold 30 records, so slot [7][12] is record 222 and starts at byte 222 * 41 = 9102. The
    // 32 name bytes put filter at 32, offsetX at 33 and offsetY at 37, with no alignment gap.
    const size_t at = (7 * 30 + 12) * 41;
    EXPECT_EQ(0, std::memcmp(bytes + at, "ch_a", 5));
    EXPECT_EQ(3, bytes[at + 32]);
    const uint8_t offsets[] = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(0, std::memcmp(bytes + at + 33, offsets, sizeof(offsets)));
}

TEST(ColourNameTest, KnowsTheFiveNamesInAnyCase)
{
    struct Case {
        const char* name;
        int known;
        uint8_t red, green, blue;
    };
    const Case cases[] = {
        {"bl", 1, 0, 0, 0},     {"WH", 1, 255, 255, 255}, {"Rd", 1, 255, 0, 0}, {"gr", 1, 0, 255, 0},
        {"bU", 1, 0, 0, 255},   {"r", 0, 9, 9, 9},         {"rdx", 0, 9, 9, 9},  {"", 0, 9, 9, 9},
        {"ye", 0, 9, 9, 9},
    };
    for (const Case& c : cases) {
        // The preset 9 shows whether a failed parse leaves the outputs alone, as the rows with
        // known 0 expect.
        uint8_t red = 9, green = 9, blue = 9;
        EXPECT_EQ(c.known, parseColorName(c.name, &red, &green, &blue)) << c.name;
        EXPECT_EQ(c.red, red) << c.name;
        EXPECT_EQ(c.green, green) << c.name;
        EXPECT_EQ(c.blue, blue) << c.name;
    }
}

} // namespace

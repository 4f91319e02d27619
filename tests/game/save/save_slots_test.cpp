#include <gtest/gtest.h>

#include <string>

#include "game/save/save_slots.h"

namespace {

TEST(SaveSlotsTest, FileNamesCarryThreeDigits)
{
    char path[SavePathSize];
    ASSERT_EQ(saveDataPath(path, sizeof(path), "dir\\", 7), 1);
    EXPECT_STREQ(path, "dir\\savedata.007");
    ASSERT_EQ(thumbnailPath(path, sizeof(path), "dir\\", 7), 1);
    EXPECT_STREQ(path, "dir\\savedata007.bmp");
    ASSERT_EQ(saveDataPath(path, sizeof(path), "dir\\", QuickSaveSlot), 1);
    EXPECT_STREQ(path, "dir\\savedata.999");
    // A number of four digits has no file of its own.
    EXPECT_EQ(saveDataPath(path, sizeof(path), "dir\\", 1000), 0);
    EXPECT_EQ(thumbnailPath(path, sizeof(path), "dir\\", 1000), 0);
    // Without a save folder there is nowhere to save, not the current folder.
    EXPECT_EQ(saveDataPath(path, sizeof(path), "", 1), 0);
    EXPECT_EQ(thumbnailPath(path, sizeof(path), "", 1), 0);
    // A folder that leaves no room for the name gives no name at all.
    const std::string folder(SavePathSize - 5, 'f');
    EXPECT_EQ(saveDataPath(path, sizeof(path), folder.c_str(), 1), 0);
}

} // namespace

// Saves written while the host's file writes fail: at each step in turn (an
// open, a write of bytes, a close, a rename) and on a full disk. Every file
// stays either the previous one or the new one, whole, and loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/files/bitmap_file.h"
#include "game/save/save_slots.h"
#include "host/win32/crt_write_faults.h"
#include "tests/game/system/scene_plane_fixture.h"

namespace {

constexpr int Setting = 13;  // a settings byte of any value (the navi count), kept in the system save
constexpr int GlobalFlag = 9;
constexpr int GameValue = 3;

class SaveFaultsTest : public ScenePlaneGameTest {
protected:
    static std::vector<std::string> filesOf(uint32_t slot)
    {
        char data[32], thumbnail[32];
        std::snprintf(data, sizeof data, "save/savedata.%03u", slot);
        std::snprintf(thumbnail, sizeof thumbnail, "save/savedata%03u.bmp", slot);
        if (slot == SystemSlot)
            return {data};
        return {data, thumbnail};
    }
    std::map<std::string, std::string> read(uint32_t slot) const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : filesOf(slot))
            files[name] = folder.exists(name) ? folder.read(name) : "";
        return files;
    }
    void restore(const std::map<std::string, std::string>& files) const
    {
        for (const auto& [name, bytes] : files)
            folder.write(name, bytes);
    }
    void setState(uint8_t value)
    {
        game->vars.kind5[Setting] = value;
        game->vars.kind4[GlobalFlag] = value;
        game->vars.kind1[GameValue] = value;
    }
    // The value the slot's file gives back when loaded.
    int loadedValue(uint32_t slot)
    {
        setState(0);
        if (!game->loadSlot(slot, 0))
            return -1;
        return slot == SystemSlot ? game->vars.kind5[Setting] : game->vars.kind1[GameValue];
    }
    bool temporaryFilesLeft() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "/save"))
            if (entry.path().extension() == ".tmp")
                return true;
        return false;
    }
};

TEST_F(SaveFaultsTest, AFailureAtAnyWriteStepKeepsThePreviousFilesWhole)
{
    start();
    for (uint32_t slot : {SystemSlot, 5u}) {
        setState(11);
        ASSERT_EQ(game->saveSlot(slot), 1);
        const std::map<std::string, std::string> before = read(slot);

        int step = 0;
        for (;; ++step) {
            restore(before);
            setState(22);
            hostCrtFailWriteStep(step);
            const int saved = game->saveSlot(slot);
            const int steps = hostCrtWriteSteps();
            hostCrtWriteFaultsReset();
            if (step >= steps) {
                EXPECT_EQ(saved, 1) << "slot " << slot << ": no step failed";
                break;
            }
            // A file is the previous one, or a whole new one that loads.
            const std::map<std::string, std::string> now = read(slot);
            const std::string data = filesOf(slot)[0];
            const bool dataKept = now.at(data) == before.at(data);
            if (!saved) {
                EXPECT_TRUE(dataKept) << "a failed save replaced " << data << " (step " << step << ")";
            }
            EXPECT_EQ(loadedValue(slot), dataKept ? 11 : 22) << "slot " << slot << ", step " << step;
            if (slot != SystemSlot && now.at(filesOf(slot)[1]) != before.at(filesOf(slot)[1])) {
                Bitmap thumbnail;
                EXPECT_EQ(thumbnail.loadBmp((folder.path() + "/" + filesOf(slot)[1]).c_str()), 1) << "step " << step;
            }
            EXPECT_FALSE(temporaryFilesLeft()) << "step " << step;
        }
        EXPECT_GE(step, slot == SystemSlot ? 4 : 8) << "open, write, close and rename of each file were counted";
    }
}

TEST_F(SaveFaultsTest, AFullDiskKeepsThePreviousFiles)
{
    start();
    for (uint32_t slot : {SystemSlot, 5u}) {
        setState(11);
        ASSERT_EQ(game->saveSlot(slot), 1);
        const std::map<std::string, std::string> before = read(slot);
        setState(22);
        hostCrtSetDiskFull(1);
        EXPECT_EQ(game->saveSlot(slot), 0);
        hostCrtSetDiskFull(0);
        EXPECT_EQ(read(slot), before) << "slot " << slot;
        EXPECT_FALSE(temporaryFilesLeft());
        EXPECT_EQ(loadedValue(slot), 11) << "slot " << slot;
    }
}

} // namespace

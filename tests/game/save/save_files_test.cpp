/*
 * Runs a started game against real save files in a test folder and checks both directions: which
 * bytes a save puts at which offsets, and what state a load gives back. Most tests save a good
 * file, spoil a few bytes or the length, set the live state to other values and load, so that the
 * result shows whether the file was refused whole or mended field by field. The rest cover the
 * bookkeeping around the slots (last saved, resume, automatic rotation, configured counts) and the
 * thumbnail pictures. The configuration must be written before the game is made, because the slot
 * counts are read from it then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/files/bitmap_file.h"
#include "game/save/save_layout.h"
#include "game/save/save_slots.h"
#include "host/backend/headless.h"
#include "tests/game/system/scene_plane_fixture.h"

namespace {

constexpr uint32_t SystemSize = SystemSaveFile::Size;
constexpr uint32_t SlotSize = SlotSaveFile::Size;
constexpr int SavingAllowed = 104;
constexpr int AutoPageTab = 105;
// Kind 4 fills the first 256 bytes of the variables and kind 5 follows, so setting n is the byte
// at SettingsOffset + n.
constexpr size_t SettingsOffset = SystemSaveFile::VariablesOffset + 256;  // kind 5 in the system part

// Copies the bytes because packed fields need not be aligned. The caller must keep offset + 4
// within the string.
uint32_t u32At(const std::string& bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

bool allZero(const std::string& bytes, size_t offset, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (bytes[offset + i] != 0)
            return false;
    return true;
}

// A started game whose configuration gives 3 pages of 4 player slots and an
// automatic page of 4 (M = 12, A = 4).
class SaveFilesTest : public ScenePlaneGameTest {
protected:
    // Must equal pages times slots per page in the configuration that SetUp writes, 3 x 4. The
    // automatic page then covers slots 13 to 16.
    static constexpr uint32_t ManualSlots = 12;

    void SetUp() override
    {
        ScenePlaneGameTest::SetUp();
        // There is no SAVE_AUTO_POS here, so the automatic page has no tab of its own; the test of
        // skipped automatic saves starts from that.
        writeSystemConfig("[SAVE]\r\nSAVE_PAGE_MAX = 3\r\nSAVE_COUNT_MAX = 4\r\n");
    }

    // The data and the picture of a slot differ in more than the ending: slot 5 gives savedata.005
    // with a dot before the number, but savedata005.bmp without one.
    static std::string dataName(uint32_t slot)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "save/savedata.%03u", slot);
        return name;
    }
    static std::string thumbName(uint32_t slot)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "save/savedata%03u.bmp", slot);
        return name;
    }
    std::string readSave(uint32_t slot) const { return folder.read(dataName(slot)); }
    void writeSave(uint32_t slot, const std::string& bytes) const { folder.write(dataName(slot), bytes); }
    bool saveExists(uint32_t slot) const { return folder.exists(dataName(slot)); }

    // Shuts the running game down and starts a new one on the same folder.
    void restart()
    {
        // The shut-down writes the system slot itself, so the new game reads what the old one held
        // at this moment, not what an earlier saveSlot stored. Tests can therefore change a
        // setting and call restart without saving first.
        game->shutdown();
        game.reset();
        SetUp();  // the host as a new process finds it
        start();
    }
};

// Each value is set at an index other than 0 where the field is an array, so a wrong element size
// shows as a wrong offset. The page and slot numbers lie within the configured layout, since a
// load would mend a last saved slot above 12.
TEST_F(SaveFilesTest, SystemFileRoundTripsAtItsOffsets)
{
    start();
    game->vars.kind5[20] = 3;
    game->vars.kind4[9] = 77;
    game->vars.setReadBit(5, 17);
    std::strcpy(game->textSlots[1], "catch");
    std::strcpy(game->messageWindow.names[2], "Kai");
    std::strcpy(game->messageWindow.defaultNames[2], "Ren");
    game->messageWindow.nameChanged[2] = 1;
    game->saveBookkeeping.lastPage = 1;
    game->saveBookkeeping.lastSavedSlot = 6;
    ASSERT_EQ(game->saveSlot(SystemSlot), 1);

    const std::string file = readSave(SystemSlot);
    ASSERT_EQ(file.size(), SystemSize);
    EXPECT_EQ((uint8_t)file[256 + 20], 3);
    EXPECT_EQ((uint8_t)file[9], 77);
    // Each script has 512 bytes of read bits, one bit for a record. Record 17 is in byte 17 / 8 =
    // 2, at bit 17 % 8 = 1.
    EXPECT_EQ((uint8_t)file[4512 + 5 * 512 + 2], 1 << 1) << "record 17 of script 5";
    EXPECT_EQ(u32At(file, SystemSaveFile::BookkeepingOffset), 1u);
    EXPECT_EQ(u32At(file, SystemSaveFile::BookkeepingOffset + 6), 6u);
    EXPECT_EQ(u32At(file, SystemSaveFile::BookkeepingOffset + 10), ManualSlots);
    EXPECT_EQ(u32At(file, SystemSaveFile::BookkeepingOffset + 18), 4u);
    // Text slots are 256 bytes each, so slot 1 starts 256 bytes in; the names below are 16 bytes
    // each and their flags 4.
    EXPECT_STREQ(file.data() + SystemSaveFile::TextSlotsOffset + 256, "catch");
    EXPECT_TRUE(allZero(file, SystemSaveFile::ChannelsOffset, 4)) << "a record's type word";
    EXPECT_EQ(u32At(file, SystemSaveFile::ChannelsOffset + 262 + 196), 1u) << "the voice channel is on";
    EXPECT_TRUE(allZero(file, SystemSaveFile::VoicesOffset, 4)) << "the voice table's type word";
    EXPECT_EQ(u32At(file, SystemSaveFile::VoicesOffset + 3276), 1u) << "no characters: the others entry";
    EXPECT_STREQ(file.data() + SystemSaveFile::CurrentNamesOffset + 2 * 16, "Kai");
    EXPECT_STREQ(file.data() + SystemSaveFile::DefaultNamesOffset + 2 * 16, "Ren");
    EXPECT_EQ(u32At(file, SystemSaveFile::NameFlagsOffset + 2 * 4), 1u);
    EXPECT_FALSE(folder.exists(thumbName(SystemSlot))) << "the system data has no picture";

    // The next run gets it all back, and saving stays allowed whatever was stored.
    game->vars.kind5[SavingAllowed] = 0;
    // The shut-down stores the 0 just set for saving, so the 1 found afterwards comes from the
    // start of the new game and not from the file.
    restart();
    EXPECT_EQ(game->vars.kind5[20], 3);
    EXPECT_EQ(game->vars.kind4[9], 77);
    EXPECT_EQ(game->vars.isRead(5, 17), 1);
    EXPECT_STREQ(game->textSlots[1], "catch");
    EXPECT_STREQ(game->messageWindow.names[2], "Kai");
    EXPECT_STREQ(game->messageWindow.defaultNames[2], "Ren");
    EXPECT_EQ(game->messageWindow.nameChanged[2], 1u);
    // Setting 20 is the text speed, and the load must hand it on to the message window as well as
    // store it.
    EXPECT_EQ(game->messageWindow.textSpeed, 3) << "the saved speed reaches the window";
    EXPECT_EQ(game->saveBookkeeping.lastPage, 1u);
    EXPECT_EQ(game->saveBookkeeping.lastSavedSlot, 6u);
    EXPECT_EQ(game->vars.kind5[SavingAllowed], 1);
}

TEST_F(SaveFilesTest, GameSlotRoundTripsAtItsOffsets)
{
    start();
    game->loadSpriteImage("rd", 0, 0, 0, 1, 0, 0, 1);
    game->setSpritePosition(0, 0, 0, 12.0f, 34.0f, 0.0f);
    game->vars.kind1[3] = 99;
    std::strcpy(game->vars.slotTexts[0], "chapter");
    std::strcpy(game->script.frame.name, "start");
    // The two indexes differ on purpose: the load below must come back with 0, the resume index,
    // and not with the 1 at which the script stood.
    game->script.frame.index = 1;
    game->script.frame.resumeIndex = 0;
    game->script.depth = 1;
    SYSTEMTIME when = {2025, 6, 2, 10, 21, 45, 30, 5};
    hostHeadlessSetLocalTime(when);
    ASSERT_EQ(game->saveSlot(5), 1);

    const std::string file = readSave(5);
    ASSERT_EQ(file.size(), SlotSize);
    // The file opens with a SYSTEMTIME of 16-bit words. The year is the low half of the first four
    // bytes, hence the mask, and the hour is the fifth word, at byte 8. The structure is 16 bytes
    // long, so the slot text follows at 16.
    EXPECT_EQ(u32At(file, 0) & 0xFFFF, 2025u) << "the moment of saving opens the file";
    EXPECT_EQ((uint8_t)file[8], 21) << "hour";
    EXPECT_STREQ(file.data() + 16, "chapter");
    EXPECT_EQ((uint8_t)file[144 + 3], 99);
    EXPECT_STREQ(file.data() + SlotSaveFile::ScriptOffset, "start");
    EXPECT_EQ(u32At(file, SlotSaveFile::ScriptOffset + 140), 1u) << "call-stack depth";
    EXPECT_STREQ(file.data() + SlotSaveFile::ImageSlotsOffset, "rd");
    float x;
    std::memcpy(&x, file.data() + SlotSaveFile::PosesOffset, 4);
    EXPECT_EQ(x, 12.0f);
    // A pose takes 128 bytes, so the second one starts at 128. It must be all zero for a group
    // without a sprite.
    EXPECT_TRUE(allZero(file, SlotSaveFile::PosesOffset + 128, 128)) << "group 1 shows nothing";
    EXPECT_EQ(u32At(file, SlotSaveFile::ChannelsOffset + 192), 1u) << "the music channel is on";
    // 96 x 72 pixels of 3 bytes make 20736, and the two BMP headers add 14 + 40. A row of 288
    // bytes is a multiple of four and needs no padding.
    EXPECT_EQ(folder.read(thumbName(5)).size(), 20790u);
    EXPECT_EQ(game->saveBookkeeping.lastSavedSlot, 5u);

    // Another game loads it over its own state.
    restart();
    // A value other than the saved 99, so that the check after the load cannot pass on what the
    // game already held.
    game->vars.kind1[3] = 1;
    ASSERT_EQ(game->loadSlot(5, 0), 1);
    EXPECT_EQ(game->vars.kind1[3], 99);
    EXPECT_STREQ(game->vars.slotTexts[0], "chapter");
    EXPECT_STREQ(game->script.frame.name, "start");
    EXPECT_EQ(game->script.frame.index, 0) << "the run restarts at the record that began it";
    EXPECT_EQ(game->script.depth, 1u);
    EXPECT_STREQ(game->planes[0].imageSlots[0][0].name, "rd");
    Sprite* background = game->planes[0].group(0)->sprite(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->current.x, 12.0f);
    EXPECT_EQ(game->renderer.textures[0].width, 800u) << "the picture was loaded again";
    EXPECT_EQ(game->screenMode, ScreenNone);
    EXPECT_EQ(game->transition.waitFlag, 1u);
    EXPECT_EQ(game->messageWindow.windowVisible, 0u) << "the window waits hidden for the script";
    EXPECT_EQ(game->buttonCount, game->messageWindow.buttonCount);
}

TEST_F(SaveFilesTest, ResumeSlotLivesOnlyWhileTheGameRuns)
{
    // Stands for a file left by an earlier run. It has the right size, and it must be there before
    // start, which deletes it.
    writeSave(ResumeSlot, std::string(SlotSize, '\0'));
    start();
    EXPECT_FALSE(saveExists(ResumeSlot)) << "deleted at start";
    ASSERT_EQ(game->resumeSave(0), 1);
    EXPECT_TRUE(saveExists(ResumeSlot));
    EXPECT_EQ(game->saveBookkeeping.resumePresent, 1u);
    game->shutdown();
    game.reset();
    EXPECT_FALSE(saveExists(ResumeSlot)) << "deleted at shut-down";
    EXPECT_EQ(readSave(SystemSlot).size(), SystemSize) << "the system data is written at shut-down";
    // The flag was 1 while the game ran. The shut-down has to clear it before it writes the system
    // data, or the next run would read a flag for a file that is gone.
    EXPECT_EQ(u32At(readSave(SystemSlot), SystemSaveFile::BookkeepingOffset + 26), 0u);
}

// With the permission off both calls return 0 and leave no file. The first automatic save would
// have gone to slot 13.
TEST_F(SaveFilesTest, SavingForbiddenWritesNoResumeOrAutomaticSlot)
{
    start();
    game->vars.kind5[SavingAllowed] = 0;
    EXPECT_EQ(game->resumeSave(0), 0);
    EXPECT_EQ(game->autoSave(), 0);
    EXPECT_FALSE(saveExists(ResumeSlot));
    EXPECT_FALSE(saveExists(ManualSlots + 1));
}

TEST_F(SaveFilesTest, FailedWriteKeepsThePreviousFileAndSaysSo)
{
    start();
    game->vars.kind1[0] = 1;
    ASSERT_EQ(game->saveSlot(3), 1);
    const std::string before = readSave(3);
    // The temporary file cannot be made: a folder stands in its place.
    std::filesystem::create_directories(folder.path() + "/save/savedata.003.tmp");
    game->vars.kind1[0] = 2;
    // The good save above set the mark to 3. Clearing it makes a mark wrongly set by the failed
    // save visible.
    game->saveBookkeeping.lastSavedSlot = 0;
    EXPECT_EQ(game->saveSlot(3), 0);
    EXPECT_EQ(readSave(3), before);
    EXPECT_EQ(game->saveBookkeeping.lastSavedSlot, 0u) << "a failed save is not the last saved";
    // The blocked name belongs to slot 3 alone, so the failure must not carry over to a slot with
    // another temporary file.
    EXPECT_EQ(game->resumeSave(0), 1) << "another slot still saves";
}

TEST_F(SaveFilesTest, FilesOfTheWrongSizeLoadNothing)
{
    start();
    game->vars.kind1[0] = 5;
    game->vars.kind5[30] = 2;
    ASSERT_EQ(game->saveSlot(4), 1);
    ASSERT_EQ(game->saveSlot(SystemSlot), 1);
    const std::string slotFile = readSave(4);
    const std::string systemFile = readSave(SystemSlot);
    // The sizes sit right at the limit: one byte short and one too many must both be refused, as
    // well as a file cut early and an empty one. Adding '\0' as a character does append a byte.
    const struct {
        uint32_t slot;
        std::string bytes;
    } cases[] = {
        {4, slotFile.substr(0, 1000)},
        {4, slotFile.substr(0, SlotSize - 1)},
        {4, slotFile + '\0'},
        {4, ""},
        {SystemSlot, systemFile.substr(0, SystemSize - 1)},
        {SystemSlot, systemFile + "xx"},
    };
    for (const auto& c : cases) {
        writeSave(c.slot, c.bytes);
        // These differ from the saved 5 and 2, and a successful load would also reset the button
        // count. A load that applied part of the file before refusing it would change one of them.
        game->vars.kind1[0] = 9;
        game->vars.kind5[30] = 4;
        game->buttonCount = 7;
        EXPECT_EQ(game->loadSlot(c.slot, 0), 0) << c.slot << " of " << c.bytes.size() << " bytes";
        EXPECT_EQ(game->vars.kind1[0], 9);
        EXPECT_EQ(game->vars.kind5[30], 4);
        EXPECT_EQ(game->buttonCount, 7u);
    }
    EXPECT_EQ(game->loadSlot(77, 0), 0) << "no file";
}

TEST_F(SaveFilesTest, OnlyADamagedFileIsReported)
{
    // Capturing starts before the game does, so that messages of the start itself are seen: a
    // missing system slot is normal on a first run and must stay silent.
    hostHeadlessCaptureDebug(1);
    start();  // a first run: no system slot yet
    EXPECT_EQ(std::string(hostHeadlessDebugText()).find("save slot"), std::string::npos) << hostHeadlessDebugText();
    EXPECT_EQ(game->loadSlot(7, 0), 0);
    EXPECT_EQ(std::string(hostHeadlessDebugText()).find("save slot"), std::string::npos) << hostHeadlessDebugText();
    writeSave(SystemSlot, "short");
    EXPECT_EQ(game->loadSlot(SystemSlot, 0), 0);
    EXPECT_NE(std::string(hostHeadlessDebugText()).find("save slot 000 is damaged\n"), std::string::npos);
    // The capture is a setting of the host, not of this game, so it is switched off again.
    hostHeadlessCaptureDebug(0);
}

TEST_F(SaveFilesTest, DamagedBlocksLoadNothing)
{
    start();
    game->loadSpriteImage("rd", 0, 0, 0, 1, 0, 0, 1);
    ASSERT_EQ(game->saveSlot(4), 1);
    const std::string slotFile = readSave(4);
    // Here the length stays right and the content is wrong. 0x19 is a depth of 25, and the 128
    // letters hold no zero to end the name. The explicit length of 4 is needed because the literal
    // contains zero bytes. Unlike a bad number in a pose, such damage refuses the whole slot.
    const struct {
        const char* what;
        uint32_t slot;
        size_t offset;
        std::string patch;
    } cases[] = {
        {"call stack deeper than 20", 4, SlotSaveFile::ScriptOffset + 140, std::string("\x19\0\0\0", 4)},
        {"script name without its end", 4, SlotSaveFile::ScriptOffset, std::string(128, 'a')},
    };
    for (const auto& c : cases) {
        std::string bytes = slotFile;
        bytes.replace(c.offset, c.patch.size(), c.patch);
        writeSave(c.slot, bytes);
        game->vars.kind1[0] = 9;
        game->script.depth = 0;
        EXPECT_EQ(game->loadSlot(c.slot, 0), 0) << c.what;
        EXPECT_EQ(game->vars.kind1[0], 9) << c.what;
        EXPECT_EQ(game->script.depth, 0u) << c.what;
    }
}

// A pose's number that is not finite takes the default pose's value; the
// slot loads, with the pose's other numbers and the rest of the game.
TEST_F(SaveFilesTest, APoseThatIsNotANumberIsMended)
{
    start();
    game->loadSpriteImage("rd", 0, 0, 0, 1, 0, 0, 1);
    game->setSpritePosition(0, 0, 0, 12.0f, 34.0f, 0.0f);
    game->vars.kind1[0] = 5;
    ASSERT_EQ(game->saveSlot(4), 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::string bytes = readSave(4);
    // The first pose belongs to group 0, sprite 0, the background loaded above. The raw four bytes
    // of the float replace the stored ones, so the file keeps its size and passes the length
    // check.
    bytes.replace(SlotSaveFile::PosesOffset + offsetof(SpriteState, scaleX), 4, std::string((const char*)&nan, 4));
    bytes.replace(SlotSaveFile::PosesOffset + offsetof(SpriteState, angleZ), 4, std::string((const char*)&inf, 4));
    writeSave(4, bytes);
    game->vars.kind1[0] = 9;
    // The load succeeds, and the 5 in place of the 9 shows that the rest of the slot was applied
    // too.
    ASSERT_EQ(game->loadSlot(4, 0), 1);
    EXPECT_EQ(game->vars.kind1[0], 5);
    Sprite* background = game->planes[0].group(0)->sprite(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->current.scaleX, 1.0f) << "the default scale";
    EXPECT_EQ(background->current.angleZ, 0.0f) << "the default angle";
    EXPECT_EQ(background->current.x, 12.0f) << "the pose's other numbers stand";
}

TEST_F(SaveFilesTest, DamagedSystemFieldsAreMendedAndTheRestKept)
{
    start();
    game->vars.kind5[20] = 3;
    std::strcpy(game->textSlots[2], "catch");
    std::strcpy(game->messageWindow.defaultNames[1], "Ren");
    game->saveBookkeeping.lastSavedSlot = 6;
    ASSERT_EQ(game->saveSlot(SystemSlot), 1);
    const std::string systemFile = readSave(SystemSlot);
    // 0x3E6 is 998 player slots, which with the automatic page of 4 pass the resume slot; 0x0D is
    // 13, one above the last player slot. Page 5 is no damage, since another screen may have that
    // many pages. The text and the name are filled to their full 256 and 16 bytes, leaving no room
    // for an ending zero.
    const struct {
        const char* what;
        size_t offset;
        std::string patch;
    } cases[] = {
        {"slot counts over the resume slot", SystemSaveFile::BookkeepingOffset + 10, std::string("\xE6\x03\0\0", 4)},
        {"last saved slot beyond the player's", SystemSaveFile::BookkeepingOffset + 6, std::string("\x0D\0\0\0", 4)},
        {"page of another screen's grid", SystemSaveFile::BookkeepingOffset, std::string("\x05\0\0\0", 4)},
        {"skip flag not 0 or 1", SystemSaveFile::BookkeepingOffset + 22, std::string("\x07\0\0\0", 4)},
        {"text slot without its end", SystemSaveFile::TextSlotsOffset + 512, std::string(256, 'b')},
        {"name without its end", SystemSaveFile::DefaultNamesOffset + 16, std::string(16, 'c')},
    };
    for (const auto& c : cases) {
        std::string bytes = systemFile;
        bytes.replace(c.offset, c.patch.size(), c.patch);
        writeSave(SystemSlot, bytes);
        game->vars.kind5[20] = 9;
        // Set again for each case because a load may change it, and the configured count is what a
        // bad pair in the file falls back to.
        game->saveBookkeeping.manualSlotCount = ManualSlots;
        ASSERT_EQ(game->loadSlot(SystemSlot, 0), 1) << c.what;
        EXPECT_EQ(game->vars.kind5[20], 3) << c.what << ": the flags and settings stay";
        EXPECT_EQ(game->saveBookkeeping.manualSlotCount, ManualSlots) << c.what;
        EXPECT_LE(game->saveBookkeeping.lastSavedSlot, ManualSlots) << c.what;
        EXPECT_LE(game->saveBookkeeping.skipNextAuto, 1u) << c.what;
        EXPECT_LT(std::strlen(game->textSlots[2]), 256u) << c.what;
        EXPECT_LT(std::strlen(game->messageWindow.defaultNames[1]), 16u) << c.what;
    }
    // Relies on the name case being the last in the table. Of the 16 letters stored, 15 stay and
    // the last byte becomes the ending zero.
    EXPECT_EQ(std::string(game->messageWindow.defaultNames[1]), std::string(15, 'c')) << "cut at the field's end";
}

// A setting outside its values takes the configuration's default; every
// other setting and flag of the file stands.
TEST_F(SaveFilesTest, SettingsOutOfTheirRangeTakeTheirDefaults)
{
    writeSystemConfig("[SAVE]\r\nSAVE_PAGE_MAX = 3\r\nSAVE_COUNT_MAX = 4\r\nSAVE_AUTO_POS = 1\r\n"
                      "[SYSTEM]\r\nSYS_DEF_TEXTSPEED = 2\r\nSYS_DEF_AUTOSPEED = 1\r\nSYS_DEF_R_CLICK = 1\r\n"
                      "SYS_DEF_BWHEEL = 1\r\nSYS_DEF_SOUND_VOLUME = 80,70,60,50\r\n");
    start();
    // Values in range, and unlike the configured defaults where the lines above set one: text
    // speed 4 against 2, music volume 10 against 80. A setting wrongly reset along with the
    // spoiled one therefore shows.
    const struct {
        int byte;
        uint8_t saved;
    } previousRun[] = {{0, 1}, {5, 0x15}, {20, 4}, {30, 3}, {40, 1}, {60, 3}, {61, 0}, {105, 0},
                       {155, 10}, {156, 20}, {157, 30}, {158, 100}};
    for (const auto& p : previousRun)
        game->vars.kind5[p.byte] = p.saved;
    game->vars.kind4[9] = 77;
    ASSERT_EQ(game->saveSlot(SystemSlot), 1);
    const std::string systemFile = readSave(SystemSlot);
    // Byte 5 is mended by bits, not as a whole. 0x25 has a 2 in bits 4 and 5, which are cleared
    // while the low four stay, giving 0x05; 0xD5 loses its top two bits and gives 0x15. A switch
    // has no upper limit, so 9 stays 9.
    const struct {
        const char* what;
        int byte;
        uint8_t stored;
        uint8_t loaded;
    } cases[] = {
        {"screen form", 0, 2, 0},
        {"text speed", 20, 5, 2},
        {"auto speed", 30, 200, 1},
        {"right-click action", 60, 4, 1},
        {"wheel style", 61, 2, 1},
        {"automatic page tab", 105, 2, 1},
        {"music volume", 155, 101, 80},
        {"volume of effects 3 and 4", 158, 255, 50},
        {"thumbnail type 2 of the draw settings", 5, 0x25, 0x05},
        {"unused bits of the draw settings", 5, 0xD5, 0x15},
        {"a switch that is on", 40, 9, 9},
        {"a speed in range", 20, 0, 0},
    };
    for (const auto& c : cases) {
        std::string bytes = systemFile;
        bytes[SettingsOffset + c.byte] = (char)c.stored;
        writeSave(SystemSlot, bytes);
        // As at start-up: the configuration's values, then the file over them.
        std::memset(game->vars.kind5, 0, sizeof(game->vars.kind5));
        // Both calls come before the load. The first gives the automatic page tab its value from
        // SAVE_AUTO_POS, the second the settings of the SYSTEM section.
        game->readSaveLayout();
        game->loadSystemDefaults();
        ASSERT_EQ(game->loadSlot(SystemSlot, 0), 1) << c.what;
        EXPECT_EQ(game->vars.kind5[c.byte], c.loaded) << c.what;
        for (const auto& p : previousRun) {
            if (p.byte != c.byte) {
                EXPECT_EQ(game->vars.kind5[p.byte], p.saved) << c.what << ": byte " << p.byte;
            }
        }
        EXPECT_EQ(game->vars.kind4[9], 77) << c.what;
    }
    // Holds because the last case stores speed 0, which is a valid value and not a sign for the
    // default.
    EXPECT_EQ(game->messageWindow.textSpeed, 0) << "the window types at the speed loaded last";
}

TEST_F(SaveFilesTest, ALastPageOfTheLoadScreensGridSurvivesTheNextStart)
{
    start();
    game->vars.kind5[20] = 3;
    game->vars.kind4[9] = 77;
    // A load screen of smaller pages than the save screen's shows its page 5.
    game->saveBookkeeping.lastPage = 5;
    // Nothing was saved by hand: the page and the flags reach the file through the shut-down. Page
    // 5 is outside the 3 configured pages, and refusing the file for it would lose the flags as
    // well.
    restart();
    EXPECT_EQ(game->vars.kind5[20], 3);
    EXPECT_EQ(game->vars.kind4[9], 77);
    EXPECT_EQ(game->saveBookkeeping.lastPage, 5u);
    game->shutdown();
    game.reset();
    EXPECT_EQ((uint8_t)readSave(SystemSlot)[9], 77) << "shut-down writes the flags back, not defaults";
}

TEST_F(SaveFilesTest, OnlyPlayerSlotsBecomeTheLastSaved)
{
    start();
    // The order matters: slot 12 sets the mark, and the automatic, resume and quick slots after it
    // must leave it there. The deletions below start from that mark.
    const struct {
        uint32_t slot;
        uint32_t lastSaved;
    } cases[] = {
        {1, 1}, {ManualSlots, ManualSlots}, {ManualSlots + 1, ManualSlots}, {ResumeSlot, ManualSlots},
        {QuickSaveSlot, ManualSlots},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(game->saveSlot(c.slot), 1) << c.slot;
        EXPECT_EQ(game->saveBookkeeping.lastSavedSlot, c.lastSaved) << c.slot;
    }
    // Deleting another slot keeps the mark; deleting the marked one clears it,
    // and both files go.
    game->deleteSlot(1);
    EXPECT_EQ(game->saveBookkeeping.lastSavedSlot, ManualSlots);
    EXPECT_FALSE(saveExists(1));
    EXPECT_FALSE(folder.exists(thumbName(1)));
    game->deleteSlot(ManualSlots);
    EXPECT_EQ(game->saveBookkeeping.lastSavedSlot, 0u);
    EXPECT_EQ(game->deleteSlot(400), 1) << "a slot without files";
}

TEST_F(SaveFilesTest, LoadingAnAutomaticSlotSkipsTheNextAutomaticSave)
{
    start();
    // The rotation starts at 0, so this writes slot 13, the file the cases load.
    ASSERT_EQ(game->autoSave(), 1);
    ASSERT_TRUE(saveExists(ManualSlots + 1));
    ASSERT_EQ(game->saveSlot(ManualSlots), 1);
    const struct {
        uint8_t autoTab;
        uint32_t slot;
        uint32_t skips;
    } cases[] = {
        {0, ManualSlots + 1, 1},
        {0, ManualSlots, 0},   // the last player slot is not on the automatic page
        {1, ManualSlots + 1, 0},  // the save screen has a tab for the automatic page
    };
    for (const auto& c : cases) {
        game->vars.kind5[AutoPageTab] = c.autoTab;
        // Rotation 1 names slot 12 + 1 + 1 = 14. Setting it for each case keeps the automatic
        // saves of earlier cases from moving it.
        game->saveBookkeeping.autoRotation = 1;
        ASSERT_EQ(game->loadSlot(c.slot, 0), 1) << c.slot;
        EXPECT_EQ(game->saveBookkeeping.skipNextAuto, c.skips) << c.slot;
        // A skipped save returns 0 and uses up the flag, so the skip lasts for one save.
        EXPECT_EQ(game->autoSave(), c.skips ? 0 : 1) << c.slot;
        // After a skipped one the next is written, to the slot the rotation names.
        if (c.skips) {
            // Removing the file first proves that the next save wrote it. Slot 14 is still the
            // target, so the skipped save must not have advanced the rotation.
            std::filesystem::remove(folder.path() + "/save/savedata.014");
            EXPECT_EQ(game->autoSave(), 1);
            EXPECT_TRUE(saveExists(ManualSlots + 2));
        }
    }
}

TEST_F(SaveFilesTest, LoadingAnySlotDeletesTheResumeSlot)
{
    start();
    ASSERT_EQ(game->saveSlot(2), 1);
    ASSERT_EQ(game->resumeSave(0), 1);
    // Slot 2 is loaded, not the resume slot, and the resume file still goes, together with its
    // flag.
    ASSERT_EQ(game->loadSlot(2, 0), 1);
    EXPECT_FALSE(saveExists(ResumeSlot));
    EXPECT_EQ(game->saveBookkeeping.resumePresent, 0u);
}

TEST_F(SaveFilesTest, SaveLayoutComesFromSectionSave)
{
    // The player count is pages times slots per page: 5 x 6 = 30, and 0 when no page count is
    // given, while the automatic page keeps its 6. In the last case 100 x 20 = 2000 is cut to 977,
    // so that the automatic page ends at 977 + 20 = 997.
    const struct {
        const char* lines;
        uint32_t manual;
        uint32_t automatic;
        uint8_t autoTab;
    } cases[] = {
        {"SAVE_PAGE_MAX = 5\r\nSAVE_COUNT_MAX = 6\r\nSAVE_AUTO_POS = 1,2,3,4,5,6\r\n", 30, 6, 1},
        {"SAVE_COUNT_MAX = 6\r\n", 0, 6, 0},
        // Slots that would reach the resume slot are cut so the automatic page fits below it.
        {"SAVE_PAGE_MAX = 100\r\nSAVE_COUNT_MAX = 20\r\n", 977, 20, 0},
    };
    for (const auto& c : cases) {
        writeSystemConfig(std::string("[SAVE]\r\n") + c.lines);
        // The counts are there as soon as the game is made, without start, so the configuration
        // has to be written first.
        auto fresh = makeGame();
        EXPECT_EQ(fresh->saveBookkeeping.manualSlotCount, c.manual) << c.lines;
        EXPECT_EQ(fresh->saveBookkeeping.autoSlotCount, c.automatic) << c.lines;
        EXPECT_EQ(fresh->vars.kind5[AutoPageTab], c.autoTab) << c.lines;
    }
}

// Adds reading a saved thumbnail back as pixels, on the same folder and slot layout as the save
// tests.
class ThumbnailTest : public SaveFilesTest {
protected:
    // The saved thumbnail of the slot, rows top-down as blue, green, red.
    void loadSaved(uint32_t slot, Bitmap& thumb)
    {
        EXPECT_EQ(thumb.loadBmp((folder.path() + "/" + thumbName(slot)).c_str()), 1);
    }
    static uint32_t pixelAt(const Bitmap& thumb, int x, int y)
    {
        // The bytes are blue, green, red. The result is put together as ARGB with full alpha, so
        // it compares directly with colours such as Green and Red.
        const uint8_t* p = thumb.pixels + y * thumb.stride + x * 3;
        return 0xFF000000u | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    }
};

TEST_F(ThumbnailTest, FromTheScreenTheWholeSceneIsShrunk)
{
    // Red with a green corner of 100 x 100: shrunk, the corner is 12 pixels wide.
    std::vector<uint32_t> pixels(800 * 600, Red);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            pixels[y * 800 + x] = Green;
    writePicture("grp/bg_corner.grp", 800, 600, pixels);
    start();
    game->thumbnailMode = 0;
    ASSERT_EQ(game->loadSpriteImage("bg_corner", 0, 0, 0, 1, 0, 0, 1), 1);
    ASSERT_EQ(game->writeThumbnail(6, 0), 1);
    EXPECT_EQ(folder.read(thumbName(6)).size(), 20790u);
    Bitmap thumb;
    loadSaved(6, thumb);
    ASSERT_EQ(thumb.width, 96u);
    ASSERT_EQ(thumb.height, 72u);
    // The scale is 96 / 800 = 0.12, so the corner of 100 ends at pixel 12. The probes at 10 and 14
    // keep clear of that edge, where shrinking may mix the colours.
    EXPECT_EQ(pixelAt(thumb, 1, 1), Green);
    EXPECT_EQ(pixelAt(thumb, 10, 10), Green);
    EXPECT_EQ(pixelAt(thumb, 14, 14), Red);
    EXPECT_EQ(pixelAt(thumb, 48, 36), Red);
    EXPECT_EQ(pixelAt(thumb, 95, 71), Red);
    EXPECT_EQ(game->renderer.graphics.inScene, 0u) << "the scene it opened is closed again";
}

TEST_F(ThumbnailTest, FromThePicturesCharactersAreBlendedAtTheirOffsets)
{
    start();
    // Mode 1 builds the thumbnail from the loaded pictures, where mode 0 takes it from the drawn
    // screen.
    game->thumbnailMode = 1;
    game->loadSpriteImage("rd", 0, 0, 0, 1, 0, 0, 1);
    // A character stands 100 pixels up: the copy starts 100 rows into its
    // picture and stops where the picture ends, 100 rows above the bottom.
    game->loadSpriteImage("bu", 0, 5, 0, 2, 0, 0, 1);
    const int32_t offsetY = game->planes[0].imageSlots[5][0].offsetY;  // packed: read by value
    ASSERT_EQ(offsetY, -100);
    // A named character whose sprite is off is left out.
    game->loadSpriteImage("gr", 0, 6, 0, 2, 0, 0, 0);
    ASSERT_EQ(game->writeThumbnail(8, 0), 1);
    Bitmap thumb;
    loadSaved(8, thumb);
    EXPECT_EQ(pixelAt(thumb, 10, 0), Blue);
    // One thumbnail row stands for 8 rows of the scene. Row 62 is 496, and 100 further down the
    // character's picture is 596, still inside its 600 rows. Row 63 is 504 and would need 604, so
    // the background shows.
    EXPECT_EQ(pixelAt(thumb, 10, 62), Blue);   // source row 496
    EXPECT_EQ(pixelAt(thumb, 10, 63), Red);    // source row 504
    EXPECT_EQ(pixelAt(thumb, 90, 71), Red);
}

TEST_F(ThumbnailTest, LoadedIntoATextureAtItsPlace)
{
    start();
    game->thumbnailMode = 1;
    game->loadSpriteImage("gr", 0, 0, 0, 1, 0, 0, 1);
    ASSERT_EQ(game->writeThumbnail(9, 0), 1);
    ASSERT_EQ(game->renderer.createTexture(2139, 200, 100, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), 1);
    ASSERT_EQ(game->loadThumbnail(9, 2139, 50, 10), 1);
    // The 96 x 72 picture placed at 50, 10 covers columns 50 to 145 and rows 10 to 81. The probes
    // take its two opposite corners and then one pixel below and one to the left.
    EXPECT_EQ(slotPixel(2139, 50, 10), Green);
    EXPECT_EQ(slotPixel(2139, 145, 81), Green);
    EXPECT_NE(slotPixel(2139, 145, 82), Green);
    EXPECT_NE(slotPixel(2139, 49, 10), Green);

    EXPECT_EQ(game->loadThumbnail(10, 2139, 0, 0), 0) << "no thumbnail file";
    folder.write(thumbName(10), "BM not a bitmap");
    EXPECT_EQ(game->loadThumbnail(10, 2139, 0, 0), 0) << "unreadable file";
    // The file of slot 9 is good, so the 0 comes from the texture slot.
    EXPECT_EQ(game->loadThumbnail(9, 5000, 0, 0), 0) << "no such texture slot";
}

} // namespace

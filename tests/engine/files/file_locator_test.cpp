/*
 * Checks where FileLocator finds game data, in what order, and which folder it picks for saves,
 * using real files in temporary folders. The headless host stands in for Windows: its drive table
 * plays the discs, and its box log plays the player who answers messages. One base fixture resets
 * that host, a second adds a game disc, and a third adds a private home directory. Lookup paths
 * are relative to the current directory, so tests must enter the game folder before they call the
 * locator and leave it again afterwards.
 */
#include "engine/files/file_locator.h"
#include "engine/files/resource_kinds.h"
#include "host/backend/headless.h"
#include "host/win32/drives.h"
#include "host/win32/module.h"
#include "host/win32/user.h"
#include "tests/support/temp_folder.h"
#include "tools/vorlinde-pack/pac_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// "確認" and the start of "セーブ" in UTF-8, as the box log keeps them.
const char kConfirmUtf8[] = "\xe7\xa2\xba\xe8\xaa\x8d";

// ADD_FAILURE marks the test as failed without stopping it, so the box still needs an answer. IDOK
// lets the locator carry on as if the player had pressed the button.
int failOnBox(const HostBoxRecord& box)
{
    ADD_FAILURE() << "unexpected box: " << box.caption << ": " << box.text;
    return IDOK;
}

// Base of the fixtures here. A box nobody prepared for fails the test, so a test that expects one
// must queue an answer first or install its own handler.
class LocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostHeadlessReset();
        hostHeadlessSetUnexpectedBoxHandler(failOnBox);
    }
    void TearDown() override
    {
        // The handler and the drive table belong to the host, not to the fixture, and would
        // otherwise carry over into the next test in the process.
        hostHeadlessSetUnexpectedBoxHandler(nullptr);
        hostSetDriveTable(nullptr, 0);
    }
};

// One row per resource kind, with its eight places in search order. The place number is what the
// locator reports in matchedPattern: 0 and 1 are the loose files, 2 to 7 are archives[0] to
// archives[5].
struct KindOrder {
    uint32_t kind;
    const char* loose[2];
    const char* archives[6];
};

// The picture kinds 1 to 5 and kind 11 differ in their loose folders but share these archives. It
// is a macro because a braced list can't be named and reused inside an aggregate initialiser.
#define PICTURES {"grd_2.pac", "Agrd.pac", "Bgrd.pac", "Cgrd.pac", "Dgrd.pac", "grd.pac"}

// Numbered archives come before the plain one, so a higher number overrides a lower. Kinds 4 and 5
// have identical places, and kind 10 looks first for the bare name in the game folder itself.
const KindOrder kOrders[] = {
    {0, {"script/item.txt", "script/item.sct"}, {"srp_6.pac", "srp_5.pac", "srp_4.pac", "srp_3.pac", "srp_2.pac", "srp.pac"}},
    {1, {"grp/item.bmp", "grp/item.grp"}, PICTURES},
    {2, {"chr/item.tga", "chr/item.grp"}, PICTURES},
    {3, {"system/item.tga", "system/item.grp"}, PICTURES},
    {4, {"effect/item.tga", "effect/item.grp"}, PICTURES},
    {5, {"effect/item.tga", "effect/item.grp"}, PICTURES},
    {6, {"voice/item.wav", "voice/item.ogg"}, {"vic_6.pac", "vic_5.pac", "vic_4.pac", "vic_3.pac", "vic_2.pac", "vic.pac"}},
    {7, {"se/item.wav", "se/item.ogg"}, {"se_6.pac", "se_5.pac", "se_4.pac", "se_3.pac", "se_2.pac", "se.pac"}},
    {8, {"sse/item.wav", "sse/item.ogg"}, {"sse_6.pac", "sse_5.pac", "sse_4.pac", "sse_3.pac", "sse_2.pac", "sse.pac"}},
    {9, {"mus/item.wav", "mus/item.snd"}, {"mus_6.pac", "mus_5.pac", "mus_4.pac", "mus_3.pac", "mus_2.pac", "mus.pac"}},
    {10, {"item", "movie/item"}, {"mov_6.pac", "mov_5.pac", "mov_4.pac", "mov_3.pac", "mov_2.pac", "mov.pac"}},
    {11, {"save/item.bmp", "save/item.grp"}, PICTURES},
};

#undef PICTURES

// Every place of the kind holds "item"; removing them one by one in order
// must move the match to the next place each time.
TEST_F(LocatorTest, LookupOrderPerKind)
{
    for (const KindOrder& order : kOrders) {
        // A fresh folder for each kind, so leftovers of one kind can't satisfy the next. It has to
        // be the current directory, because the locator and the remove below both use relative
        // paths.
        TempFolder game(true);
        for (const char* loose : order.loose)
            game.write(loose, "loose");
        // The wanted entry sits behind another one, so its data doesn't start at the beginning of
        // the data area, and its name is in capitals. The data names the archive: "entry0" is in
        // archives[0].
        for (int i = 0; i < 6; ++i)
            game.write(order.archives[i], buildPacArchive({{"other", "o"}, {"ITEM", "entry" + std::to_string(i)}}));
        FileLocator files;
        // At place 3, for example, both loose files and archives[0] are already gone, so the match
        // must be archives[1], with matchedPattern 3 and the data "entry1".
        for (int place = 0; place < 8; ++place) {
            const char* expected = place < 2 ? order.loose[place] : order.archives[place - 2];
            // Stops the test on a miss, since path, offset and size would then still describe the
            // previous place.
            ASSERT_EQ(files.locate("item", order.kind, 0), 1) << "kind " << order.kind << " place " << place;
            EXPECT_STREQ(files.path, expected) << "kind " << order.kind;
            EXPECT_EQ(files.matchedPattern, (uint32_t)place) << "kind " << order.kind;
            if (place >= 2) {
                std::string data = game.read(expected).substr(files.offset, files.size);
                EXPECT_EQ(data, "entry" + std::to_string(place - 2)) << "kind " << order.kind;
            } else {
                // A loose match reports 0 for both values although the file holds five bytes. Size
                // 0 therefore means the whole file, not an empty one.
                EXPECT_EQ(files.offset, 0u);
                EXPECT_EQ(files.size, 0u);
            }
            std::filesystem::remove(expected);
        }
        // Still 7 from the last archive. With all eight places removed, the next call has nothing
        // left to find.
        uint32_t before = files.matchedPattern;
        EXPECT_EQ(files.locate("item", order.kind, 0), 0) << "kind " << order.kind;
        EXPECT_EQ(files.matchedPattern, before);  // a miss leaves the result
    }
}

TEST_F(LocatorTest, NamesMatchWithoutRegardToCase)
{
    TempFolder game(true);
    game.write("GRP/Bg01.BMP", "x");
    game.write("srp.pac", buildPacArchive({{"START", "s"}}));
    FileLocator files;
    // The locator builds "grp/bg01.bmp" from its pattern, while folder, name and extension on disk
    // are in mixed case. On a case-sensitive file system this works only if each part is matched
    // without regard to case.
    ASSERT_EQ(files.locate("bg01", ResourcePicture, 0), 1);
    EXPECT_EQ(files.matchedPattern, 0u);
    ASSERT_EQ(files.locate("start", ResourceScript, 0), 1);
    EXPECT_STREQ(files.path, "srp.pac");
    EXPECT_EQ(files.size, 1u);
}

// Uses the movie kind because its first place is the bare name. A name that slipped through would
// reach the file system unchanged and find a real file.
TEST_F(LocatorTest, NamesThatLeaveTheGameFolderAreRefused)
{
    TempFolder top;
    top.write("outside", "secret");
    top.write("game/sub/inner", "x");
    top.write("game/\xe8\xa1\xa8", "x");  // a name whose Shift-JIS trail byte is 0x5C
    std::string previous = std::filesystem::current_path().string();
    // Running one level below the top makes "../outside" name an existing file, so a result of 0
    // shows a refusal and not just a missing file.
    std::filesystem::current_path(top.path() + "/game");
    FileLocator files;
    // Covers parent steps, both kinds of separator, a drive prefix, an absolute path and the empty
    // name. "sub/inner" lies inside the game folder and is still refused: a resource name may not
    // contain a path at all.
    const std::string refused[] = {"../outside", "..", "sub/inner", "sub\\inner", "c:outside",
                                   top.path() + "/outside", ""};
    for (const std::string& name : refused)
        EXPECT_EQ(files.locate(name.c_str(), ResourceMovie, 0), 0) << name;
    // The two bytes are one Shift-JIS character, the same one the UTF-8 file name above spells.
    // The lookup succeeds only if the separator check steps over whole double-byte characters and
    // the name is converted before the disk is searched.
    EXPECT_EQ(files.locate("\x95\x5c", ResourceMovie, 0), 1);
    EXPECT_EQ(files.locate("item", ResourceReserved12, 0), 0);
    EXPECT_EQ(files.locate("item", 14, 0), 0);
    std::filesystem::current_path(previous);
}

// A refused call must leave both settings alone. After the four refusals the values are still
// those of the first call, even where one of the two arguments was acceptable.
TEST_F(LocatorTest, MediaSettingsAreBounded)
{
    FileLocator files;
    EXPECT_EQ(files.setMedia("VOL", "GAME"), 1);
    EXPECT_EQ(files.setMedia("", "GAME"), 0);
    EXPECT_EQ(files.setMedia("VOL", nullptr), 0);
    EXPECT_EQ(files.setMedia("0123456789ABCDEF", "GAME"), 0);  // 16 bytes do not fit
    EXPECT_EQ(files.setMedia("VOL", "../up"), 0);
    EXPECT_STREQ(files.mediaVolume, "VOL");
    EXPECT_STREQ(files.mediaGameFolder, "GAME");
}

// Sets an empty game folder beside a "disc" folder, so that whatever is found must have come from
// the disc. The lookups see the disc only through the host's drive table.
class DiscTest : public LocatorTest {
public:
    // Replaces the whole drive table, so it can also swap discs in the middle of a test. It is
    // public because insertDiscOnBox calls it from outside the fixture. The disc is the third
    // drive, index 2, behind a fixed drive and a CD drive with another label.
    void insertDisc(const char* label)
    {
        // The table entry points into this string. As a member it outlives the call, which a local
        // would not.
        discPath = top.path() + "/disc";
        const HostDrive drives[] = {
            {'c', DRIVE_FIXED, "/", ""},
            {'d', DRIVE_CDROM, "/nonexistent", "OTHER"},
            {'e', DRIVE_CDROM, discPath.c_str(), label},
        };
        hostSetDriveTable(drives, 3);
    }

protected:
    void SetUp() override
    {
        // The base must run first, because it resets the host before anything is set up on it.
        LocatorTest::SetUp();
        std::filesystem::current_path(top.path());
        top.write("disc/GAME/voice/v1.ogg", "disc voice");
        top.write("disc/GAME/se/s1.ogg", "disc effect");
        std::filesystem::create_directories(top.path() + "/game");
        std::filesystem::current_path(top.path() + "/game");
        files.setMedia("GAMEDISC", "GAME");
        // Reading from media is a separate switch. With 0 the disc is ignored even when its volume
        // and folder match, as MissingDataComesFromTheDisc shows.
        files.setMediaRead(1);
    }
    void TearDown() override
    {
        // Leaves the temporary folder before the member that owns it is destroyed.
        std::filesystem::current_path(previous);
        LocatorTest::TearDown();
    }
    // Initialised when the fixture is constructed, thus before SetUp changes the directory.
    std::string previous = std::filesystem::current_path().string();
    TempFolder top;
    std::string discPath;
    FileLocator files;
};

TEST_F(DiscTest, MissingDataComesFromTheDisc)
{
    insertDisc("GAMEDISC");
    // The path joins the drive letter, the media game folder and the usual pattern. The disc holds
    // only the .ogg, which is the second voice pattern, hence matchedPattern 1.
    ASSERT_EQ(files.locate("v1", ResourceVoice, 1), 1);
    EXPECT_STREQ(files.path, "e:\\GAME/voice/v1.ogg");
    EXPECT_EQ(files.matchedPattern, 1u);
    EXPECT_EQ(files.nextDrive, 2u);  // the next search starts at "e"
    // Sound effects are never read from the disc.
    EXPECT_EQ(files.locate("s1", ResourceSoundEffect, 1), 0);
    // The same lookup that worked above now misses, and no box asks for a disc.
    files.setMediaRead(0);
    EXPECT_EQ(files.locate("v1", ResourceVoice, 1), 0);
    EXPECT_EQ(hostHeadlessBoxCount(), 0);
}

TEST_F(DiscTest, LabelsCompareWithRegardToCase)
{
    // Differs from the expected "GAMEDISC" only in case. The disc therefore counts as the wrong
    // one, the player is asked six times, and the failed search leaves nextDrive at 0.
    insertDisc("gamedisc");
    for (int i = 0; i < 6; ++i)
        hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(files.locate("v1", ResourceVoice, 1), 0);
    EXPECT_EQ(files.nextDrive, 0u);
}

TEST_F(DiscTest, NoDiscAsksUpToSixTimesUnlessTheKindIsInstalled)
{
    insertDisc("OTHER");
    // The last argument of locate decides how long it asks: with 0 it gives up after one box, with
    // 1 after six. The log keeps counting, so the total goes from 1 to 7 and the last box has
    // index 6.
    hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(files.locate("v1", ResourceVoice, 0), 0);
    EXPECT_EQ(hostHeadlessBoxCount(), 1);
    for (int i = 0; i < 6; ++i)
        hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(files.locate("v1", ResourceVoice, 1), 0);
    ASSERT_EQ(hostHeadlessBoxCount(), 7);
    EXPECT_STREQ(hostHeadlessBox(6)->caption, kConfirmUtf8);
    EXPECT_EQ(hostHeadlessBox(6)->flags, (UINT)MB_OK);
    // With voice archives installed a missing voice fails without a word.
    std::FILE* archive = std::fopen("vic.pac", "wb");
    std::fputs(buildPacArchive({{"v2", "x"}}).c_str(), archive);
    std::fclose(archive);
    EXPECT_EQ(files.locate("v1", ResourceVoice, 1), 0);
    EXPECT_EQ(hostHeadlessBoxCount(), 7);
}

// The box handler is a plain function without a context argument, so it reaches the running
// fixture through this pointer. It must be set before the first box can appear.
DiscTest* discInsertedDuringBox = nullptr;

// The player inserts the disc while the box asks for it.
int insertDiscOnBox(const HostBoxRecord& box)
{
    EXPECT_STREQ(box.caption, kConfirmUtf8);
    discInsertedDuringBox->insertDisc("GAMEDISC");
    return IDOK;
}

TEST_F(DiscTest, RetryFindsTheDiscInsertedMeanwhile)
{
    insertDisc("OTHER");
    discInsertedDuringBox = this;
    // No answer is queued, so the box goes to this handler. The first search sees the label
    // "OTHER", the handler swaps the disc, and the second search succeeds after a single box.
    hostHeadlessSetUnexpectedBoxHandler(insertDiscOnBox);
    ASSERT_EQ(files.locate("v1", ResourceVoice, 1), 1);
    EXPECT_STREQ(files.path, "e:\\GAME/voice/v1.ogg");
    EXPECT_EQ(hostHeadlessBoxCount(), 1);
    discInsertedDuringBox = nullptr;
}

TEST_F(DiscTest, DiscArchivesAndOverlongPaths)
{
    top.write("disc/GAME/mus.pac", buildPacArchive({{"theme", "music data"}}));
    // On the disc the path would be 12 characters for "e:\GAME/grp/", 50 for the name and 4 for
    // the extension. That makes 66, more than the 63 that fit beside the terminator.
    top.write("disc/GAME/grp/" + std::string(50, 'b') + ".bmp", "x");
    insertDisc("GAMEDISC");
    ASSERT_EQ(files.locate("THEME", ResourceMusic, 1), 1);
    EXPECT_STREQ(files.path, "e:\\GAME/mus.pac");
    // "mus.pac" is the last of the eight music places, and places are numbered on the disc as they
    // are in the game folder.
    EXPECT_EQ(files.matchedPattern, 7u);
    EXPECT_EQ(top.read("disc/GAME/mus.pac").substr(files.offset, files.size), "music data");
    // "e:\GAME/grp/" and the name do not fit the 64-byte path: not found, not cut.
    EXPECT_EQ(files.locate(std::string(50, 'b').c_str(), ResourcePicture, 0), 0);
    // The right disc is in the drive, so the player isn't asked for it even though the picture
    // wasn't found.
    EXPECT_EQ(hostHeadlessBoxCount(), 0);
}

// Gives each test its own home, game and program folders, so that saves never land in the account
// that runs the tests.
class SaveFolderTest : public LocatorTest {
protected:
    void SetUp() override
    {
        LocatorTest::SetUp();
        // The old values have to be stored before the first setenv below.
        saveEnvironment("HOME");
        saveEnvironment("XDG_DATA_HOME");
        saveEnvironment("XDG_DOCUMENTS_DIR");
        saveEnvironment("XDG_CONFIG_HOME");
        setenv("HOME", (root.path() + "/home").c_str(), 1);
        // Points into the private home, so that the account's own folder settings can't redirect
        // Documents. With the two variables below unset, the defaults under HOME apply.
        setenv("XDG_CONFIG_HOME", (root.path() + "/home/.config").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        std::filesystem::create_directories(root.path() + "/home");
        std::filesystem::create_directories(root.path() + "/prog");
        std::filesystem::create_directories(root.path() + "/bin");
        // The game runs in its game folder; the program lives elsewhere.
        previous = std::filesystem::current_path().string();
        std::filesystem::current_path(root.path() + "/prog");
        // The program lies in "bin" while the current directory is "prog", so a save folder
        // derived from the wrong one of the two shows up.
        hostSetModuleFileName((root.path() + "/bin/Vorlinde").c_str());
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        hostSetModuleFileName(nullptr);
        // A variable that was absent is removed again instead of being set to an empty string,
        // which programs can tell apart.
        for (const auto& saved : environment) {
            if (saved.second.first)
                setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
            else
                unsetenv(saved.first.c_str());
        }
        LocatorTest::TearDown();
    }
    // Copies the value, because the pointer from getenv may not survive a later setenv. The flag
    // records whether the variable existed at all.
    void saveEnvironment(const char* name)
    {
        const char* value = std::getenv(name);
        environment.push_back({name, {value != nullptr, value != nullptr ? value : ""}});
    }
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> environment;
    std::string previous;
    TempFolder root;
};

TEST_F(SaveFolderTest, EachSaveTypeMakesItsFolder)
{
    // The base comes from the host with forward slashes, and the locator appends its own levels
    // with backslashes. The closing backslash lets a file name be added directly. Both forms name
    // the same folder.
    const struct {
        uint32_t type;
        std::string base;     // as the save folder starts
        std::string created;  // the folder that must exist afterwards
    } cases[] = {
        {0, root.path() + "/prog\\save\\", root.path() + "/prog/save"},
        {1, root.path() + "/home/.local/share\\Brand\\Game\\", root.path() + "/home/.local/share/Brand/Game"},
        {2, root.path() + "/home/.local/share\\Brand\\Game\\", root.path() + "/home/.local/share/Brand/Game"},
        {3, root.path() + "/home/Documents\\Brand\\Game\\", root.path() + "/home/Documents/Brand/Game"},
        {7, root.path() + "/prog\\save\\", root.path() + "/prog/save"},  // unknown types save as type 0
    };
    for (const auto& c : cases) {
        FileLocator files;
        EXPECT_EQ(files.prepareSaveFolder(c.type, "Brand", "Game"), 1) << c.type;
        EXPECT_EQ(std::string(files.saveFolder), c.base) << c.type;
        EXPECT_TRUE(std::filesystem::is_directory(c.created)) << c.type;
    }
    EXPECT_EQ(hostHeadlessBoxCount(), 0);
}

TEST_F(SaveFolderTest, TwoGameFoldersKeepTheirOwnSaves)
{
    // One program, two games: each saves in a "save" folder of its own.
    std::filesystem::create_directories(root.path() + "/other");
    FileLocator first;
    EXPECT_EQ(first.prepareSaveFolder(0, "Brand", "Game"), 1);
    std::filesystem::current_path(root.path() + "/other");
    FileLocator second;
    EXPECT_EQ(second.prepareSaveFolder(0, "Brand", "Game"), 1);
    // Read again after the directory change: the first locator stored an absolute path and doesn't
    // follow the current directory.
    EXPECT_EQ(std::string(first.saveFolder), root.path() + "/prog\\save\\");
    EXPECT_EQ(std::string(second.saveFolder), root.path() + "/other\\save\\");
    EXPECT_TRUE(std::filesystem::is_directory(root.path() + "/other/save"));
    EXPECT_FALSE(std::filesystem::exists(root.path() + "/bin/save"));
}

TEST_F(SaveFolderTest, FoldersThatCannotBeMadeAreReported)
{
    // A file where the brand folder belongs.
    std::filesystem::create_directories(root.path() + "/home/.local/share");
    std::FILE* blocker = std::fopen((root.path() + "/home/.local/share/Brand").c_str(), "wb");
    std::fclose(blocker);
    // Two boxes, since the locator still tries the game folder after the brand folder has failed,
    // and that fails beneath a plain file too.
    hostHeadlessQueueBoxAnswer(IDOK);
    hostHeadlessQueueBoxAnswer(IDOK);
    FileLocator files;
    EXPECT_EQ(files.prepareSaveFolder(1, "Brand", "Game"), 0);
    ASSERT_EQ(hostHeadlessBoxCount(), 2);
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "Data Error 1");
    EXPECT_STREQ(hostHeadlessBox(1)->caption, "Data Error 2");
}

// Unlike a folder that can't be created, a refused name ends the attempt at once: one box, whose
// caption tells which level was at fault.
TEST_F(SaveFolderTest, ARefusedFolderNameLeavesNoSaveFolder)
{
    // Names from the configuration never climb out of the base, and a level
    // is never dropped: the game's folder would land a level higher.
    const struct {
        const char* brand;
        const char* game;
        const char* caption;
    } cases[] = {
        {"..", "Game", "Data Error 1"},
        {"a\\b", "Game", "Data Error 1"},
        {"Brand", "..", "Data Error 2"},
        {"Brand", "c:x", "Data Error 2"},
    };
    const std::string share = root.path() + "/home/.local/share";
    for (const auto& c : cases) {
        // Clears what the previous case may have created, such as the "Brand" folder of the third
        // case.
        std::filesystem::remove_all(share);
        // The log grows over all cases, so the count before the call is the index of the box this
        // case adds.
        const int boxes = hostHeadlessBoxCount();
        hostHeadlessQueueBoxAnswer(IDOK);
        FileLocator files;
        // Puts an old value in place, to show that a failure empties the save folder instead of
        // leaving a stale path in use.
        std::strcpy(files.saveFolder, "before\\");
        EXPECT_EQ(files.prepareSaveFolder(1, c.brand, c.game), 0) << c.brand << " " << c.game;
        EXPECT_STREQ(files.saveFolder, "") << c.brand << " " << c.game;
        ASSERT_EQ(hostHeadlessBoxCount(), boxes + 1) << c.brand << " " << c.game;
        EXPECT_STREQ(hostHeadlessBox(boxes)->caption, c.caption);
        // A dropped brand level would put "Game" here. A followed ".." would put it one level
        // higher, which the next check covers.
        EXPECT_FALSE(std::filesystem::exists(share + "/Game")) << c.brand << " " << c.game;
        EXPECT_FALSE(std::filesystem::exists(root.path() + "/home/.local/Game"));
    }
}

TEST_F(SaveFolderTest, ReadOnlyGameFolderSavesPerUser)
{
    // Without write permission "save" can't be created in the game folder. Type 0 then falls back
    // to the per-user folder of type 1 and reports success, and a box would fail the test through
    // failOnBox.
    std::filesystem::permissions(root.path() + "/prog", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    FileLocator files;
    EXPECT_EQ(files.prepareSaveFolder(0, "Brand", "Game"), 1);
    EXPECT_EQ(std::string(files.saveFolder), root.path() + "/home/.local/share\\Brand\\Game\\");
    // Gives the write permission back so that the temporary folder can be cleaned up.
    std::filesystem::permissions(root.path() + "/prog", std::filesystem::perms::owner_all);
}

}  // namespace

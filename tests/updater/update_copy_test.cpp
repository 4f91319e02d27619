/*
 * Tests applyUpdate from end to end on real files: a package folder and a game folder under one
 * temporary root. An update first stages each new file beside its target as ".updating", then
 * swaps them in, setting old files aside as ".replaced". The tests check that success changes just
 * the listed files and that a failure at either stage leaves the old game in place with no
 * leftovers. The outcome is read from the return value and from the message box recorded by the
 * headless backend. CopyFile is also tested alone.
 */
#include "updater/installer.h"

#include "host/backend/headless.h"
#include "host/win32/module.h"
#include "host/win32/user.h"
#include "tests/updater/updater_fixture.h"
#include "updater/update_data.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

class UpdateCopyTest : public UpdaterFixture {
protected:
    void SetUp() override
    {
        UpdaterFixture::SetUp();
        install();
        // setup reads the installation that install() has just recorded, so it has to come second;
        // the assertion below confirms it was found.
        installer.setup(updaterInstallList, updaterUpdateList, updaterDiscLabels, updaterBrand,
                        updaterTitle, updaterShortName);
        ASSERT_EQ(installer.installed, 1u);
    }

    // Names of the files in the game folder.
    std::vector<std::string> gameFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(gamePath()))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted to compare with a fixed list.
        // The sort is by bytes: upper case comes before lower case.
        std::sort(names.begin(), names.end());
        return names;
    }

    Installer installer;
};

TEST_F(UpdateCopyTest, CopiesExactlyThePackageFilesWithTheirTimes)
{
    root.write("package/VORLINDE/grd_2.pac", "new pictures");
    root.write("package/VORLINDE/srp_2.pac", "new scripts");
    // This name is in neither list, so it must not be copied even though it lies in the package.
    root.write("package/VORLINDE/unlisted.pac", "not ours");
    // The old file is longer than the new one, so a copy that failed to shorten it would leave a
    // visible tail.
    root.write("game/grd_2.pac", "old pictures, longer than the new ones");
    root.write("game/grd.pac", "untouched");
    // Two different times, so a file given the other's time is noticed.
    setWriteTime("package/VORLINDE/grd_2.pac", 1000000000);
    setWriteTime("package/VORLINDE/srp_2.pac", 1100000000);
    // The answer is queued beforehand because applyUpdate shows its box before it returns.
    hostHeadlessQueueBoxAnswer(IDOK);

    EXPECT_EQ(installer.applyUpdate(), 1);

    EXPECT_EQ(root.read("game/grd_2.pac"), "new pictures");
    EXPECT_EQ(root.read("game/srp_2.pac"), "new scripts");
    EXPECT_EQ(root.read("game/grd.pac"), "untouched");
    EXPECT_EQ(writeTime("game/grd_2.pac"), 1000000000);
    EXPECT_EQ(writeTime("game/srp_2.pac"), 1100000000);
    // The full listing also proves that no staged or set-aside file was left behind.
    EXPECT_EQ(gameFiles(), (std::vector<std::string>{"grd.pac", "grd_2.pac", "srp_2.pac"}));
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_STREQ(hostHeadlessBox(0)->text, "アップデートが完了しました。");
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "終了");
    EXPECT_EQ(hostHeadlessBox(0)->flags, (UINT)MB_ICONWARNING);
}

TEST_F(UpdateCopyTest, ALinuxPackageUpdatesTheProgramWithoutTheWindowsFiles)
{
    // The program under its Linux name; no libraries, no Windows programs.
    root.write("package/VORLINDE/Vorlinde", "new program");
    root.write("package/VORLINDE/grd.pac", "new pictures");
    root.write("package/VORLINDE/readme.txt", "notes");
    root.write("game/Vorlinde", "old program");
    root.write("game/Vorlinde.exe", "left alone");
    // Modes are set outright so that the umask of the test run has no influence on them.
    chmod((root.path() + "/package/VORLINDE/Vorlinde").c_str(), 0755);
    chmod((root.path() + "/package/VORLINDE/grd.pac").c_str(), 0644);
    hostHeadlessQueueBoxAnswer(IDOK);

    EXPECT_EQ(installer.applyUpdate(), 1);

    EXPECT_EQ(root.read("game/Vorlinde"), "new program");
    // The new program can be started; data files stay data.
    struct stat program, data;
    ASSERT_EQ(stat((gamePath() + "/Vorlinde").c_str(), &program), 0);
    ASSERT_EQ(stat((gamePath() + "/grd.pac").c_str(), &data), 0);
    // The mask drops the file type bits that stat returns along with the permissions.
    EXPECT_EQ(program.st_mode & 0777, 0755u);
    EXPECT_EQ(data.st_mode & 0777, 0644u);
    EXPECT_EQ(root.read("game/Vorlinde.exe"), "left alone");
    EXPECT_EQ(gameFiles(), (std::vector<std::string>{"Vorlinde", "Vorlinde.exe", "grd.pac", "readme.txt"}));
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_STREQ(hostHeadlessBox(0)->text, "アップデートが完了しました。");
}

TEST_F(UpdateCopyTest, ReplacesReadOnlyAndDifferentlyCasedFiles)
{
    root.write("package/VORLINDE/Agrd.pac", "new A");
    root.write("package/VORLINDE/se_2.pac", "new se");
    // Differs from the package's name in case alone; on a case-sensitive file system a plain copy
    // would leave two files.
    root.write("game/AGRD.PAC", "old A");
    root.write("game/se_2.pac", "old se");
    // Read-only, so the file could not simply be opened and overwritten by an ordinary user.
    chmod((gamePath() + "/se_2.pac").c_str(), 0444);
    hostHeadlessQueueBoxAnswer(IDOK);

    EXPECT_EQ(installer.applyUpdate(), 1);

    // One file for each name: the new file takes the list's name.
    EXPECT_EQ(gameFiles(), (std::vector<std::string>{"Agrd.pac", "se_2.pac"}));
    EXPECT_EQ(root.read("game/Agrd.pac"), "new A");
    EXPECT_EQ(root.read("game/se_2.pac"), "new se");
}

TEST_F(UpdateCopyTest, AFileThatCannotBeStagedLeavesTheGameAsItWas)
{
    root.write("package/VORLINDE/grd.pac", "new grd");
    root.write("package/VORLINDE/srp_2.pac", "new srp");
    root.write("game/grd.pac", "old grd");
    root.write("game/srp_2.pac", "old srp");
    // Something that is not a file stands where the copy of srp_2.pac goes.
    std::filesystem::create_directories(gamePath() + "/srp_2.pac.updating");
    hostHeadlessQueueBoxAnswer(IDOK);

    EXPECT_EQ(installer.applyUpdate(), 0);

    // Both files are still old: nothing is swapped in until all files have been staged.
    EXPECT_EQ(root.read("game/grd.pac"), "old grd");
    EXPECT_EQ(root.read("game/srp_2.pac"), "old srp");
    // The staged copy of grd.pac must be cleaned up when a later file fails.
    EXPECT_FALSE(root.exists("game/grd.pac.updating"));
    EXPECT_TRUE(std::filesystem::is_directory(gamePath() + "/srp_2.pac.updating")) << "not the updater's to remove";
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    // The file by its name; the updater's backslashed path would show a
    // yen sign among slashes.
    EXPECT_STREQ(hostHeadlessBox(0)->text, "srp_2.pac のコピーに失敗しました。\nアップデートを中止しました。");
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "エラー");
}

TEST_F(UpdateCopyTest, APackageInAFolderWithoutACodePage932NameIsNotCalledComplete)
{
    // The updater's own path cannot be given to it, so neither can its package.
    hostSetModuleFileName((root.path() + "/paquet-\xc3\xa9t\xc3\xa9/update").c_str());
    // The package does exist in this folder, so the failure comes from the path and not from a
    // missing file.
    root.write("paquet-\xc3\xa9t\xc3\xa9/VORLINDE/grd_2.pac", "new");
    hostHeadlessQueueBoxAnswer(IDOK);

    EXPECT_EQ(installer.applyUpdate(), 0);

    // Nothing may be copied from elsewhere when the package's place is unknown.
    EXPECT_TRUE(gameFiles().empty());
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_STREQ(hostHeadlessBox(0)->text,
                 "アップデートするファイルの場所がわかりませんでした。\nアップデートを中止しました。");
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "エラー");
}

TEST_F(UpdateCopyTest, AFileThatCannotReplaceItsOldOnePutsBackTheOnesBeforeIt)
{
    // grd.pac goes in first; srp_2.pac, later in the lists, then fails.
    const struct {
        const char* what;
        const char* folder;  // a folder with a file in it, where the rename must go
    } cases[] = {
        {"a folder stands at the destination", "srp_2.pac"},
        {"the old file cannot be set aside", "srp_2.pac.replaced"},
    };
    for (const auto& c : cases) {
        // The rounds share one installer and one root, so each starts by clearing the game folder;
        // the writes below create it again.
        std::filesystem::remove_all(gamePath());
        root.write("package/VORLINDE/grd.pac", "new grd");
        root.write("package/VORLINDE/srp_2.pac", "new srp");
        root.write("game/grd.pac", "old grd");
        // A read-only mode shows whether the rollback restores the permissions along with the
        // contents.
        chmod((gamePath() + "/grd.pac").c_str(), 0444);
        // In the first case the folder takes the name srp_2.pac itself, so there can be no old
        // file of that name.
        if (std::string(c.folder) != "srp_2.pac")
            root.write("game/srp_2.pac", "old srp");
        root.write(std::string("game/") + c.folder + "/inside", "x");
        // The box count goes on rising over the rounds, so the count before the update is the
        // index of the box it shows.
        const int boxesBefore = hostHeadlessBoxCount();
        hostHeadlessQueueBoxAnswer(IDOK);

        EXPECT_EQ(installer.applyUpdate(), 0) << c.what;

        EXPECT_EQ(root.read("game/grd.pac"), "old grd") << c.what;
        struct stat info = {};
        stat((gamePath() + "/grd.pac").c_str(), &info);
        EXPECT_EQ(info.st_mode & 0777, 0444u) << c.what << ": read-only as before";
        if (std::string(c.folder) != "srp_2.pac") {
            EXPECT_EQ(root.read("game/srp_2.pac"), "old srp") << c.what;
        }
        EXPECT_FALSE(root.exists("game/grd.pac.updating")) << c.what;
        EXPECT_FALSE(root.exists("game/grd.pac.replaced")) << c.what;
        // The file that failed must lose its staged copy too, not just the one rolled back.
        EXPECT_FALSE(root.exists("game/srp_2.pac.updating")) << c.what;
        // The obstacle and its contents are not the updater's and must survive.
        EXPECT_TRUE(root.exists(std::string("game/") + c.folder + "/inside")) << c.what;
        ASSERT_EQ(hostHeadlessBoxCount(), boxesBefore + 1) << c.what;
        EXPECT_STREQ(hostHeadlessBox(boxesBefore)->text, "srp_2.pac のコピーに失敗しました。\nアップデートを中止しました。")
            << c.what;
        chmod((gamePath() + "/grd.pac").c_str(), 0644);
    }
}

TEST_F(UpdateCopyTest, AStagedNameThatDoesNotFitIsRefusedAndTheInstalledFileKept)
{
    // The game folder and "\\grd.pac" make exactly 259 bytes: the destination
    // fits, its staged name does not.
    const std::string base = root.path() + "/";
    // Pads the folder to 251 bytes, and the eight of "\\grd.pac" bring it to 259; a base of 25
    // bytes takes 226 letters. The ".updating" suffix would make 268, past the 259 characters that
    // MAX_PATH leaves beside the terminator. The base must not be longer than 251 bytes, or the
    // unsigned subtraction wraps.
    const std::string relative(251 - base.size(), 'g');
    const std::string folder = base + relative;
    ASSERT_EQ(folder.size() + std::strlen("\\grd.pac"), 259u);
    std::filesystem::create_directories(folder);
    const DWORD full = 1;
    writeInstallKey(folder.c_str(), "d:\\", &full);
    // A new object is needed because the fixture's installer read the old folder during SetUp.
    Installer longFolder;
    longFolder.setup(updaterInstallList, updaterUpdateList, updaterDiscLabels, updaterBrand, updaterTitle,
                     updaterShortName);
    // Makes sure the long folder itself was accepted, so that the refusal below concerns the
    // staged name.
    ASSERT_STREQ(longFolder.installDir, folder.c_str());
    root.write("package/VORLINDE/grd.pac", "new grd");
    root.write(relative + "/grd.pac", "old grd");
    hostHeadlessQueueBoxAnswer(IDOK);

    EXPECT_EQ(longFolder.applyUpdate(), 0);

    EXPECT_EQ(root.read(relative + "/grd.pac"), "old grd");
    // One entry means just the old file, with no staged copy under a shortened name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "エラー");
}

TEST_F(UpdateCopyTest, CopyFileCopiesEveryChunkExactly)
{
    struct Case {
        size_t size;
    };
    // An empty file, one below 64 KiB, one of exactly 64 KiB, and two such blocks with 17 bytes
    // over.
    const Case cases[] = {{0}, {1000}, {65536}, {65536 * 2 + 17}};
    for (const Case& c : cases) {
        std::string data(c.size, '\0');
        // The first term repeats every 256 bytes, so the second shifts each 64 KiB block: byte 0
        // is 0 and byte 65536 is 1. Swapped or repeated blocks therefore differ.
        for (size_t i = 0; i < c.size; ++i)
            data[i] = (char)(i * 7 + i / 65536);
        root.write("source.bin", data);
        // Longer than the largest source, 131089 bytes, so the old tail must be cut off each time.
        root.write("target.bin", std::string(200000, 'x'));
        EXPECT_EQ(installer.copyFile((root.path() + "/target.bin").c_str(),
                                     (root.path() + "/source.bin").c_str()),
                  1)
            << c.size;
        EXPECT_EQ(root.read("target.bin"), data) << c.size;
    }
}

TEST_F(UpdateCopyTest, CopyFileFailsWhenAFileCannotBeOpened)
{
    root.write("source.bin", "data");
    EXPECT_EQ(installer.copyFile((root.path() + "/target.bin").c_str(),
                                 (root.path() + "/missing.bin").c_str()),
              0);
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE(root.exists("target.bin"));
    // The target's folder does not exist, and copyFile fails instead of creating it.
    EXPECT_EQ(installer.copyFile((root.path() + "/no/folder/target.bin").c_str(),
                                 (root.path() + "/source.bin").c_str()),
              0);
}

}  // namespace

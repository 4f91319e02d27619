/*
 * Tests how the updater's Installer takes in its lists, finds the package and decides whether the
 * game is installed. Discs are simulated with a drive table over temporary folders, and the
 * installation with registry values. The table in installCases starts from a complete installation
 * and spoils one thing per row. The last test covers the path helper cutAtLastSeparator by itself.
 */
#include "updater/installer.h"

#include "host/win32/drives.h"
#include "host/win32/registry.h"
#include "tests/updater/updater_fixture.h"
#include "updater/update_data.h"

#include <filesystem>
#include <ostream>

namespace {

class InstallerTest : public UpdaterFixture {};

TEST_F(InstallerTest, SetupCopiesListsAndNames)
{
    // One list ends with an empty string and the other with a null pointer; both must end the
    // copy.
    const char* const installNames[] = {"Vorlinde.exe", "a-name-longer-than-thirty-one-bytes.pac", ""};
    const char* const updateNames[] = {"grd_2.pac", nullptr};
    const char* const labels[] = {"VORLINDE", ""};
    Installer installer;
    installer.setup(installNames, updateNames, labels, "KORVEL", "Quillmarsh", "VORLINDE");
    EXPECT_STREQ(installer.installList[0], "Vorlinde.exe");
    // Names are cut to 31 characters, which leaves room for the terminator in 32 bytes.
    EXPECT_STREQ(installer.installList[1], "a-name-longer-than-thirty-one-b");
    EXPECT_STREQ(installer.installList[2], "");
    EXPECT_STREQ(installer.updateList[0], "grd_2.pac");
    EXPECT_STREQ(installer.updateList[1], "");
    // The empty label ends the list and is not counted.
    EXPECT_EQ(installer.discLabelCount, 1);
    EXPECT_STREQ(installer.title, "Quillmarsh");
    EXPECT_STREQ(installer.brand, "KORVEL");
    // No disc and no installation: the updater's own folder and its package.
    EXPECT_STREQ(installer.updaterFolder, (root.path() + "/package").c_str());
    EXPECT_STREQ(installer.sourceDir, (root.path() + "/package\\VORLINDE").c_str());
    EXPECT_EQ(installer.installed, 0u);
}

TEST_F(InstallerTest, FindSourceTakesTheFirstDiscThatHoldsTheGame)
{
    // d: has the label but only the Windows program; e: has a different
    // label; f: has both.
    root.write("d/VORLINDE/Vorlinde.exe", "x");
    root.write("e/VORLINDE/Vorlinde", "x");
    root.write("f/VORLINDE/Vorlinde", "x");
    const std::string d = root.path() + "/d", e = root.path() + "/e", f = root.path() + "/f";
    const HostDrive drives[] = {
        {'c', DRIVE_FIXED, "/", ""},
        {'d', DRIVE_CDROM, d.c_str(), "VORLINDE"},
        {'e', DRIVE_CDROM, e.c_str(), "vorlinde"},
        {'f', DRIVE_CDROM, f.c_str(), "VORLINDE"},
    };
    hostSetDriveTable(drives, 4);
    Installer installer;
    installer.setup(updaterInstallList, updaterUpdateList, updaterDiscLabels, updaterBrand,
                    updaterTitle, updaterShortName);
    // The source is named by drive letter, not by the host folder behind it. e: differs from the
    // wanted label just in case, so the comparison is case-sensitive.
    EXPECT_STREQ(installer.sourceDir, "f:\\VORLINDE");
    // With a disc found, the fallback to the updater's own folder is not taken.
    EXPECT_STREQ(installer.updaterFolder, "");
}

// One state of the registry key: the with... flags choose which values are written, and installed
// is the result expected of readInstallInfo.
struct InstallCase {
    const char* what;
    int withDir, withCd, withType;
    DWORD dirType;     // type the "Dir" value is stored with
    int terminated;    // "Dir" stored with its terminator
    const char* dir;   // null: the game folder
    int installed;
};

// Names the case in the test's name (instead of the bytes of the struct).
void PrintTo(const InstallCase& c, std::ostream* out) { *out << c.what; }

class InstallInfoTest : public UpdaterFixture, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(InstallInfoTest, CountsAsInstalledOnlyWithEveryValueUsable)
{
    const InstallCase& c = GetParam();
    const std::string game = gamePath();
    const std::string dir = c.dir != nullptr ? std::string(c.dir) : game;
    HKEY key = nullptr;
    // The key's path is made of the brand and the title.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KORVEL\\Quillmarsh", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size passed decides whether the terminator is stored: size() alone leaves it out, one
    // more takes in the zero that c_str() guarantees.
    if (c.withDir)
        RegSetValueExA(key, "Dir", 0, c.dirType, (const BYTE*)dir.c_str(),
                       (DWORD)dir.size() + (c.terminated ? 1 : 0));
    // Three characters and the terminator make 4 bytes.
    if (c.withCd)
        RegSetValueExA(key, "CD", 0, REG_SZ, (const BYTE*)"d:\\", 4);
    const DWORD type = 2;
    if (c.withType)
        RegSetValueExA(key, "InstType", 0, REG_DWORD, (const BYTE*)&type, 4);
    RegCloseKey(key);

    Installer installer;
    EXPECT_EQ(installer.readInstallInfo(), c.installed) << c.what;
    // The key member must be null again whether the installation was accepted or not.
    EXPECT_EQ(installer.key, nullptr) << c.what;
    if (c.installed) {
        EXPECT_STREQ(installer.installDir, game.c_str());
        EXPECT_STREQ(installer.sourceDir, "d:\\");
        EXPECT_EQ(installer.installType, 2u);
    }
}

// Every row after the first differs from it in a single respect, so a wrong result points at one
// check.
const InstallCase installCases[] = {
    {"complete", 1, 1, 1, REG_SZ, 1, nullptr, 1},
    {"no InstType", 1, 1, 0, REG_SZ, 1, nullptr, 0},
    {"no CD", 1, 0, 1, REG_SZ, 1, nullptr, 0},
    {"no Dir", 0, 1, 1, REG_SZ, 1, nullptr, 0},
    {"Dir not a string", 1, 1, 1, REG_BINARY, 1, nullptr, 0},
    {"Dir unterminated", 1, 1, 1, REG_SZ, 0, nullptr, 0},
    {"Dir empty", 1, 1, 1, REG_SZ, 1, "", 0},
    {"Dir relative", 1, 1, 1, REG_SZ, 1, "game", 0},
    {"Dir a root", 1, 1, 1, REG_SZ, 1, "/", 0},
    {"Dir a drive root", 1, 1, 1, REG_SZ, 1, "c:\\", 0},
    {"Dir missing", 1, 1, 1, REG_SZ, 1, "/no/such/folder/anywhere", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, InstallInfoTest, ::testing::ValuesIn(installCases));

TEST_F(InstallerTest, WithoutTheKeyTheGameIsNotInstalled)
{
    // No install key is written here, and the missing key must read as not installed.
    Installer installer;
    EXPECT_EQ(installer.readInstallInfo(), 0);
    EXPECT_EQ(installer.key, nullptr);
}

TEST(CutAtLastSeparator, KeepsDoubleByteCharactersWhole)
{
    struct Case {
        const char* path;
        const char* folder;
    };
    // "\x83\x5c" is one character whose second byte is a backslash.
    const Case cases[] = {
        {"c:\\game\\update.exe", "c:\\game"},
        {"/home/player/update", "/home/player"},
        {"c:\\\x83\x5c\\update", "c:\\\x83\x5c"},
        {"c:\\x\\\x83\x5c", "c:\\x"},
        {"update", "update"},
    };
    // A byte-wise search from the end would stop inside the last character of "c:\\x\\\x83\x5c"
    // and cut it in half; the right cut is at the backslash before it. A path without a separator
    // is left as it is.
    for (const Case& c : cases) {
        // The function cuts in place, so it gets a writable copy.
        char path[64];
        std::snprintf(path, sizeof path, "%s", c.path);
        cutAtLastSeparator(path);
        EXPECT_STREQ(path, c.folder) << c.path;
    }
}

}  // namespace

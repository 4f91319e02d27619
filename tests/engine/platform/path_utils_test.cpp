/*
 * Checks the path and drive helpers: cutting a path after its last separator, telling files from
 * folders, and reading a drive's kind and label. Files come from a temporary folder and drives
 * from a table handed to the host, so the results do not depend on the machine.
 */
#include "engine/platform/drive_info.h"
#include "engine/platform/path_utils.h"
#include "host/win32/drives.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SplitPath, KeepsTheLastSeparator)
{
    // Both slashes count as separators. A path without one comes back whole, not empty.
    const char* cases[][2] = {
        {"c:\\data/save\\file.dat", "c:\\data/save\\"},
        {"file.dat", "file.dat"},
        {"dir/", "dir/"},
        // 0x5C as the trail byte of a double-byte character is no separator.
        {"a\\\x95\x5cz", "a\\"},
        {"/abs/x", "/abs/"},
    };
    for (const auto& c : cases) {
        char folder[64];
        EXPECT_EQ(splitPath(c[0], folder, sizeof folder), 1) << c[0];
        EXPECT_STREQ(folder, c[1]) << c[0];
    }
    // "abc/" needs 5 bytes with its terminator. Instead of a cut folder the caller gets 0 and an
    // empty string.
    char tiny[4];
    EXPECT_EQ(splitPath("abc/def", tiny, sizeof tiny), 0);
    EXPECT_STREQ(tiny, "");
}

TEST(Existence, FilesAndFolders)
{
    TempFolder folder(true);
    folder.write("Data/File.TXT", "x");
    EXPECT_EQ(fileExists("data\\file.txt"), 1);
    EXPECT_EQ(fileExists("data/missing.txt"), 0);
    EXPECT_EQ(fileExists("data"), 0);  // a folder is no file
    EXPECT_EQ(dirExists("DATA"), 1);
    EXPECT_EQ(dirExists("data\\"), 1);
    EXPECT_EQ(dirExists("data/file.txt"), 0);
    EXPECT_EQ(dirExists("nothing"), 0);
}

TEST(DriveInfo, KindsAndLabels)
{
    // h is left out on purpose, and '{' is the character right after 'z', just past the valid
    // letters.
    const HostDrive drives[] = {
        {'c', DRIVE_FIXED, "/", ""},
        {'d', DRIVE_CDROM, "/tmp", "GAMEDISC"},
        {'e', DRIVE_REMOVABLE, "/tmp", "STICK"},
        {'f', DRIVE_RAMDISK, "/tmp", ""},
        {'g', DRIVE_REMOTE, "/tmp", "NET"},
    };
    hostSetDriveTable(drives, 5);
    const struct {
        const char* root;
        int kind;
        const char* label;
    } cases[] = {
        {"c:\\", DriveKindFixed, ""},
        {"d:\\", DriveKindCdRom, "GAMEDISC"},
        {"E:\\", DriveKindRemovable, "STICK"},
        {"f:\\", DriveKindRamDisk, ""},
        {"g:\\", DriveKindRemote, "NET"},
        {"h:\\", DriveKindUnknown, "untouched"},
        {"{:\\", DriveKindUnknown, "untouched"},
    };
    for (const auto& c : cases) {
        // The filler tells an empty label that was written from a buffer left alone.
        char label[256] = "untouched";
        EXPECT_EQ(driveInfo(c.root, label, sizeof label), c.kind) << c.root;
        EXPECT_STREQ(label, c.label) << c.root;
    }
    char small[4] = "old";
    EXPECT_EQ(driveInfo("d:\\", small, sizeof small), DriveKindCdRom);
    EXPECT_STREQ(small, "old");  // a label that does not fit is not cut
    // The drive table belongs to the host and would otherwise stay in place for later tests.
    hostSetDriveTable(nullptr, 0);
}

}  // namespace

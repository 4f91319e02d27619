/*
 * Tests how drive letters are derived from the host: the default table maps `c:` to the root
 * folder, and a mounts list adds CD-ROM drives for its optical file systems. A temporary folder
 * supplies the disc image, the mount points and the list, so no real disc is needed. The table is
 * shared by the whole process, so each test sets it before use.
 */
#include "host/win32/crt_files.h"
#include "host/win32/drives.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sector 16 of an ISO 9660 image: the primary volume descriptor with its
// blank-padded 32-byte volume identifier at byte 40.
std::string isoImage(const std::string& label)
{
    std::string image(16 * 2048 + 2048, '\0');
    // Type 1, the standard's mark and version 1 make seven bytes. Splitting the literal stops
    // `\x01` from swallowing "CD001" as hex digits.
    std::string descriptor = std::string("\x01" "CD001\x01", 7);
    image.replace(16 * 2048, descriptor.size(), descriptor);
    // The label may have at most 32 characters, or the subtraction wraps; "GAME_DISC" gets 23
    // blanks.
    std::string identifier = label + std::string(32 - label.size(), ' ');
    image.replace(16 * 2048 + 40, 32, identifier);
    return image;
}

TEST(Drives, SystemTableHasTheRootAsC)
{
    hostSetDriveTable(nullptr, 0);
    EXPECT_EQ(GetDriveTypeA("c:\\"), (UINT)DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("C:"), (UINT)DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("c:\\windows"), (UINT)DRIVE_NO_ROOT_DIR);  // not a root
    FILE* file = crtFopen("c:\\proc\\self\\STATUS", "r");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

TEST(Drives, OpticalMountsBecomeCdRomDrivesWithTheirLabels)
{
    TempFolder folder;
    folder.write("images/disc one.iso", isoImage("GAME_DISC"));
    folder.write("mnt/disc one/GAME/readme.txt", "hello");
    folder.write("mnt/other/x", "");
    // The mounts list separates its fields by spaces, so a space inside a path is written as
    // `\040`; the reader must turn it back to find the folder made above.
    std::string image = folder.path() + "/images/disc\\040one.iso";
    std::string mount = folder.path() + "/mnt/disc\\040one";
    folder.write("mounts",
                 "sysfs /sys sysfs rw 0 0\n"
                 "/dev/sda1 " + folder.path() + "/mnt/other ext4 rw 0 0\n" +
                 image + " " + mount + " iso9660 ro 0 0\n"
                 "/dev/nonexistent " + folder.path() + "/mnt/other udf ro 0 0\n");
    hostLoadDriveTableFromMounts((folder.path() + "/mounts").c_str());
    const struct {
        const char* root;
        UINT type;
        BOOL readable;
        const char* label;
        const char* fileSystem;
    } cases[] = {
        {"c:\\", DRIVE_FIXED, TRUE, "", "NTFS"},
        {"d:\\", DRIVE_CDROM, TRUE, "GAME_DISC", "CDFS"},
        {"e:\\", DRIVE_CDROM, TRUE, "", "UDF"},
        {"f:\\", DRIVE_NO_ROOT_DIR, FALSE, "", ""},
    };
    // The sysfs and ext4 lines get no letter, so the disc is `d:` and the UDF mount `e:`, which is
    // readable though its device does not exist and gives no label.
    for (const auto& c : cases) {
        EXPECT_EQ(GetDriveTypeA(c.root), c.type) << c.root;
        char label[256] = "";
        char fileSystem[32] = "";
        DWORD serial = 1;
        EXPECT_EQ(GetVolumeInformationA(c.root, label, sizeof label, &serial, nullptr, nullptr, fileSystem,
                                        sizeof fileSystem),
                  c.readable)
            << c.root;
        EXPECT_STREQ(label, c.label) << c.root;
        EXPECT_STREQ(fileSystem, c.fileSystem) << c.root;
    }
    char small[4];
    // "GAME_DISC" needs ten bytes with its terminator.
    EXPECT_FALSE(GetVolumeInformationA("d:\\", small, sizeof small, nullptr, nullptr, nullptr, nullptr, 0));
    // The drive's paths lead into its mount.
    FILE* file = crtFopen("D:\\game\\README.TXT", "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    hostSetDriveTable(nullptr, 0);
}

}  // namespace

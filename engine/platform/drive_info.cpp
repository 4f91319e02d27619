/*
 * Finds the drive's kind first and its label second, so a drive whose volume cannot be read, such
 * as an empty CD drive, still reports its kind.
 */
#include "engine/platform/drive_info.h"

#include "host/win32/drives.h"

#include <cstring>

int driveInfo(const char* root, char* label, size_t labelSize)
{
    int kind = DriveKindUnknown;
    switch (GetDriveTypeA(root)) {
    case DRIVE_FIXED: kind = DriveKindFixed; break;
    case DRIVE_CDROM: kind = DriveKindCdRom; break;
    case DRIVE_REMOVABLE: kind = DriveKindRemovable; break;
    case DRIVE_RAMDISK: kind = DriveKindRamDisk; break;
    case DRIVE_REMOTE: kind = DriveKindRemote; break;
    default: break;
    }
    char name[256] = {};
    char fileSystem[256] = {};
    DWORD serial = 0;
    DWORD maxComponent = 0;
    DWORD flags = 0;
    if (!GetVolumeInformationA(root, name, sizeof name, &serial, &maxComponent, &flags, fileSystem,
                               sizeof fileSystem))
        return kind;
    size_t length = std::strlen(name);
    // The ending zero must fit too: a label of 10 characters needs a labelSize of at least 11.
    if (label != nullptr && length < labelSize)
        std::memcpy(label, name, length + 1);
    return kind;
}

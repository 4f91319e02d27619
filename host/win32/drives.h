// Drives: a table of drive letters over the mounted file systems. "c:" is the
// root of the file system; optical media and mounted disc images (iso9660,
// udf) follow from "d:" as CD-ROM drives with their volume labels.
#pragma once

#include "host/win32/types.h"

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

UINT GetDriveTypeA(LPCSTR rootPath);
BOOL GetVolumeInformationA(LPCSTR rootPath, LPSTR volumeName, DWORD volumeNameSize,
                           LPDWORD serialNumber, LPDWORD maxComponentLength,
                           LPDWORD fileSystemFlags, LPSTR fileSystemName, DWORD fileSystemNameSize);

// One drive of the table; texts are UTF-8.
struct HostDrive {
    char letter;            // 'c' to 'z'
    UINT type;              // DRIVE_*
    const char* mountPath;  // folder that the drive's root stands for
    const char* label;      // volume label
};

// Replaces the table built from the system (tests); a null table restores it.
void hostSetDriveTable(const HostDrive* drives, int count);

// Builds the table as from /proc/mounts, but from another file of that form (tests).
void hostLoadDriveTableFromMounts(const char* mountsFile);

// Folder of this file system that "x:\" stands for; 0 for a letter without a drive.
int hostDriveMountPoint(char letter, char* out, size_t outSize);

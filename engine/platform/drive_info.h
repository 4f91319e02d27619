// Kind and volume label of a drive.
#pragma once

#include <cstddef>

enum DriveKind {
    DriveKindUnknown = 0,
    DriveKindFixed = 1,
    DriveKindCdRom = 2,
    DriveKindRemovable = 3,
    DriveKindRamDisk = 4,
    DriveKindRemote = 5,
};

// Kind of the drive at root ("c:\" and so on). The volume label goes to
// label when the volume can be read and the label fits; otherwise the label
// output is left as it was.
int driveInfo(const char* root, char* label, size_t labelSize);

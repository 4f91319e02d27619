/*
 * Keeps one table of drive letters over the mounted file systems and answers the Windows drive
 * queries from it. The first lookup fills the table from /proc/mounts: the root folder comes
 * first, then mounted discs, with a label taken from udev's links or from the disc's own header.
 * Lookups go through findDrive, which hands out a copy, so the lock is held only for the search
 * and the first build. Tests can put in their own table or mounts file, and the flag that marks
 * the table as built then keeps the next lookup from reading /proc/mounts over it.
 */
#include "host/win32/drives.h"

#include "host/win32/codepage.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>

namespace {

struct DriveEntry {
    char letter;
    UINT type;
    char mountPath[1024];
    char label[128];
    char fileSystem[32];
};

// A zero built makes the next findDrive read /proc/mounts; entries from count on hold nothing
// valid.
struct DriveTable {
    int built;
    int count;
    DriveEntry entries[24];
};

// Copies the whole text with its terminator or nothing: a text of outSize bytes or more leaves out
// untouched and gives 0.
int copyText(char* out, size_t outSize, const char* text)
{
    size_t length = std::strlen(text);
    if (length >= outSize)
        return 0;
    std::memcpy(out, text, length + 1);
    return 1;
}

// /proc/mounts writes blanks and backslashes as octal escapes.
void decodeMountField(char* field)
{
    // Decoding is done in place, as the text only shrinks and out never passes in. For "\040" the
    // sum is 0 * 64 + 4 * 8 + 0 = 32, a blank.
    char* out = field;
    for (const char* in = field; *in != '\0'; ++in) {
        // A first digit above 3 would give more than 255, so such a sequence stays as it is.
        if (in[0] == '\\' && in[1] >= '0' && in[1] <= '3' && in[2] >= '0' && in[2] <= '7'
            && in[3] >= '0' && in[3] <= '7') {
            *out++ = (char)((in[1] - '0') * 64 + (in[2] - '0') * 8 + (in[3] - '0'));
            in += 3;
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
}

// udev's by-label links write unsafe bytes as \xHH.
void decodeLabelLink(char* name)
{
    // Also in place: "\x20" becomes one blank, in += 3 and the loop's own step passing its four
    // characters.
    char* out = name;
    for (const char* in = name; *in != '\0'; ++in) {
        unsigned int value = 0;
        if (in[0] == '\\' && in[1] == 'x' && std::sscanf(in + 2, "%2x", &value) == 1) {
            *out++ = (char)value;
            in += 3;
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
}

int labelFromLinks(const char* device, char* label, size_t labelSize)
{
    // Both sides are resolved to real paths, since the link and the device name may reach the same
    // node by different ways.
    char deviceReal[PATH_MAX];
    if (realpath(device, deviceReal) == nullptr)
        return 0;
    DIR* dir = opendir("/dev/disk/by-label");
    if (dir == nullptr)
        return 0;
    int found = 0;
    while (struct dirent* entry = readdir(dir)) {
        char link[PATH_MAX];
        char target[PATH_MAX];
        std::snprintf(link, sizeof link, "/dev/disk/by-label/%s", entry->d_name);
        if (entry->d_name[0] == '.' || realpath(link, target) == nullptr
            || std::strcmp(target, deviceReal) != 0)
            continue;
        char name[256];
        if (copyText(name, sizeof name, entry->d_name)) {
            decodeLabelLink(name);
            found = copyText(label, labelSize, name);
        }
        // The first link to the device decides, even when its label does not fit and found stays
        // 0.
        break;
    }
    closedir(dir);
    return found;
}

// The volume identifier of an ISO 9660 primary volume descriptor: 32 bytes,
// padded with blanks, at byte 40 of sector 16.
int labelFromIsoHeader(const char* device, char* label, size_t labelSize)
{
    FILE* file = std::fopen(device, "rb");
    if (file == nullptr)
        return 0;
    // 72 bytes reach just to the end of the label, 40 + 32.
    unsigned char sector[72];
    int ok = std::fseek(file, 16 * 2048, SEEK_SET) == 0 && std::fread(sector, 1, sizeof sector, file) == sizeof sector
             && sector[0] == 1 && std::memcmp(sector + 1, "CD001", 5) == 0;
    std::fclose(file);
    if (!ok || labelSize < 33)
        return 0;
    size_t length = 32;
    while (length > 0 && sector[40 + length - 1] == ' ')
        --length;
    std::memcpy(label, sector + 40, length);
    label[length] = '\0';
    return 1;
}

// The root drive is entered before the mounts file is opened, so "c:" is there even when that file
// cannot be read.
void buildFromMounts(DriveTable* table, const char* mountsFile)
{
    table->count = 0;
    DriveEntry& root = table->entries[table->count++];
    root.letter = 'c';
    root.type = DRIVE_FIXED;
    copyText(root.mountPath, sizeof root.mountPath, "/");
    root.label[0] = '\0';
    copyText(root.fileSystem, sizeof root.fileSystem, "NTFS");
    FILE* mounts = std::fopen(mountsFile, "r");
    if (mounts == nullptr)
        return;
    char line[4096];
    while (std::fgets(line, sizeof line, mounts) != nullptr
           && table->count < (int)(sizeof table->entries / sizeof table->entries[0])) {
        char device[1024];
        char mountPath[1024];
        char type[64];
        if (std::sscanf(line, "%1023s %1023s %63s", device, mountPath, type) != 3)
            continue;
        int optical = std::strcmp(type, "iso9660") == 0 || std::strcmp(type, "udf") == 0;
        if (!optical)
            continue;
        decodeMountField(device);
        decodeMountField(mountPath);
        // The entry is filled in the first free slot and becomes part of the table only when count
        // goes up, so a skipped mount leaves no gap in the letters.
        DriveEntry& entry = table->entries[table->count];
        if (!copyText(entry.mountPath, sizeof entry.mountPath, mountPath))
            continue;
        if (!labelFromLinks(device, entry.label, sizeof entry.label)
            && !labelFromIsoHeader(device, entry.label, sizeof entry.label))
            entry.label[0] = '\0';
        // With only the root in the table count is 1, giving 'd'; the last of the 24 slots gives
        // 'z'.
        entry.letter = (char)('c' + table->count);
        entry.type = DRIVE_CDROM;
        copyText(entry.fileSystem, sizeof entry.fileSystem, std::strcmp(type, "udf") == 0 ? "UDF" : "CDFS");
        ++table->count;
    }
    std::fclose(mounts);
}

std::mutex& tableMutex()
{
    static std::mutex mutex;
    return mutex;
}

DriveTable& table()
{
    static DriveTable drives;
    return drives;
}

// Copy of the drive for the letter of root ("x:" or "x:\"), under the lock.
int findDrive(const char* root, DriveEntry* out)
{
    if (root == nullptr || root[0] == '\0' || root[1] != ':')
        return 0;
    char letter = root[0];
    if (letter >= 'A' && letter <= 'Z')
        letter = (char)(letter - 'A' + 'a');
    // The lock covers the first build too, so two threads cannot both fill the table.
    std::lock_guard<std::mutex> lock(tableMutex());
    DriveTable& drives = table();
    if (!drives.built) {
        buildFromMounts(&drives, "/proc/mounts");
        drives.built = 1;
    }
    for (int i = 0; i < drives.count; ++i) {
        if (drives.entries[i].letter == letter) {
            *out = drives.entries[i];
            return 1;
        }
    }
    return 0;
}

}  // namespace

UINT GetDriveTypeA(LPCSTR rootPath)
{
    DriveEntry drive;
    if (rootPath == nullptr)
        return DRIVE_FIXED;  // the current folder's drive
    if (!findDrive(rootPath, &drive))
        return DRIVE_NO_ROOT_DIR;
    // Only "x:" and "x:\" name a root.
    if (rootPath[2] != '\0' && ((rootPath[2] != '\\' && rootPath[2] != '/') || rootPath[3] != '\0'))
        return DRIVE_NO_ROOT_DIR;
    return drive.type;
}

BOOL GetVolumeInformationA(LPCSTR rootPath, LPSTR volumeName, DWORD volumeNameSize,
                           LPDWORD serialNumber, LPDWORD maxComponentLength,
                           LPDWORD fileSystemFlags, LPSTR fileSystemName, DWORD fileSystemNameSize)
{
    DriveEntry drive;
    if (!findDrive(rootPath, &drive))
        return FALSE;
    // The texts are converted first, so a name that fails to convert ends the call before any
    // number is written.
    if (volumeName != nullptr && !hostUtf8ToCp932(drive.label, volumeName, volumeNameSize))
        return FALSE;
    if (fileSystemName != nullptr && !hostUtf8ToCp932(drive.fileSystem, fileSystemName, fileSystemNameSize))
        return FALSE;
    if (serialNumber != nullptr)
        *serialNumber = 0;
    if (maxComponentLength != nullptr)
        *maxComponentLength = 255;
    if (fileSystemFlags != nullptr)
        *fileSystemFlags = 0;
    return TRUE;
}

void hostSetDriveTable(const HostDrive* drives, int count)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    DriveTable& current = table();
    current.count = 0;
    // With a null table built stays 0 and the next lookup reads /proc/mounts again.
    current.built = 0;
    if (drives == nullptr)
        return;
    current.built = 1;
    for (int i = 0; i < count && current.count < (int)(sizeof current.entries / sizeof current.entries[0]); ++i) {
        // An entry whose path or label is too long is dropped, and the next one takes its slot.
        DriveEntry& entry = current.entries[current.count];
        entry.letter = drives[i].letter;
        entry.type = drives[i].type;
        if (!copyText(entry.mountPath, sizeof entry.mountPath, drives[i].mountPath ? drives[i].mountPath : "")
            || !copyText(entry.label, sizeof entry.label, drives[i].label ? drives[i].label : ""))
            continue;
        copyText(entry.fileSystem, sizeof entry.fileSystem, drives[i].type == DRIVE_CDROM ? "CDFS" : "NTFS");
        ++current.count;
    }
}

int hostDriveMountPoint(char letter, char* out, size_t outSize)
{
    char root[3] = {letter, ':', '\0'};
    DriveEntry drive;
    return findDrive(root, &drive) && copyText(out, outSize, drive.mountPath);
}

void hostLoadDriveTableFromMounts(const char* mountsFile)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    DriveTable& current = table();
    buildFromMounts(&current, mountsFile);
    current.built = 1;
}

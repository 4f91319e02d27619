/*
 * Gives out Windows handles for files opened through Linux descriptors, and reads or sets their
 * sizes and times through them. A handle is the address of a slot in a fixed table of 32:
 * CreateFileA takes a free slot, the other handle calls look it up under the table's lock, and
 * hostCloseFileHandle frees the slot again. A handle must not be used after that, since a later
 * file can get the same one. The calls that take only paths work on the file directly and need no
 * handle.
 */
#include "host/win32/file_handles.h"

#include "host/win32/files.h"
#include "host/win32/path_resolver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace {

struct HostFile {
    int open;
    int descriptor;
};

const int maxFiles = 32;

struct FileTable {
    std::mutex lock;
    HostFile files[maxFiles];
};

FileTable& fileTable()
{
    static FileTable table;
    return table;
}

// The file behind a handle of this table, or null; the table lock is held.
HostFile* findFile(FileTable& table, HANDLE handle)
{
    // The handle is only compared with slot addresses, never dereferenced, so a null or foreign
    // one just finds nothing.
    for (HostFile& file : table.files)
        if (reinterpret_cast<HANDLE>(&file) == handle && file.open)
            return &file;
    return nullptr;
}

int descriptorOf(HANDLE handle)
{
    FileTable& table = fileTable();
    std::lock_guard<std::mutex> guard(table.lock);
    HostFile* file = findFile(table, handle);
    return file != nullptr ? file->descriptor : -1;
}

const long long ticksPerSecond = 10000000;
const long long unixEpochSeconds = 11644473600LL;  // from 1601 to 1970

FILETIME toFileTime(const struct timespec& time)
{
    // The epoch shift comes before the scaling: Unix second 0 becomes 11644473600 * 10000000 =
    // 116444736000000000 ticks.
    const unsigned long long ticks =
        (unsigned long long)(time.tv_sec + unixEpochSeconds) * ticksPerSecond + time.tv_nsec / 100;
    return FILETIME{(DWORD)ticks, (DWORD)(ticks >> 32)};
}

struct timespec fromFileTime(const FILETIME& time)
{
    // Ticks 116444736000000005 give Unix second 0 and 5 * 100 = 500 nanoseconds.
    const long long ticks = (long long)(((unsigned long long)time.dwHighDateTime << 32) | time.dwLowDateTime);
    struct timespec out;
    out.tv_sec = ticks / ticksPerSecond - unixEpochSeconds;
    out.tv_nsec = (ticks % ticksPerSecond) * 100;
    return out;
}

}  // namespace

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE)
{
    char resolved[4096];
    if (path == nullptr || disposition != OPEN_EXISTING || !hostResolvePath(path, resolved, sizeof resolved, 0))
        return INVALID_HANDLE_VALUE;
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    // Access without either bit still opens for reading, which is enough for fstat.
    const int mode = writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY;
    const int descriptor = open(resolved, mode | O_CLOEXEC);
    if (descriptor < 0)
        return INVALID_HANDLE_VALUE;
    // Linux lets a folder be opened read-only, so the file type is checked on the open descriptor.
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    FileTable& table = fileTable();
    std::lock_guard<std::mutex> guard(table.lock);
    for (HostFile& file : table.files) {
        if (!file.open) {
            file = HostFile{1, descriptor};
            return reinterpret_cast<HANDLE>(&file);
        }
    }
    // All 32 slots are taken, and the descriptor would leak if it were left open.
    close(descriptor);
    return INVALID_HANDLE_VALUE;
}

int hostCloseFileHandle(HANDLE handle)
{
    FileTable& table = fileTable();
    std::lock_guard<std::mutex> guard(table.lock);
    HostFile* file = findFile(table, handle);
    if (file == nullptr)
        return 0;
    close(file->descriptor);
    file->open = 0;
    return 1;
}

DWORD GetFileSize(HANDLE handle, LPDWORD high)
{
    struct stat info;
    const int descriptor = descriptorOf(handle);
    if (descriptor < 0 || fstat(descriptor, &info) != 0)
        return INVALID_FILE_SIZE;
    // A size of 4294967301 bytes gives 1 here and 5 as the result.
    if (high != nullptr)
        *high = (DWORD)((unsigned long long)info.st_size >> 32);
    return (DWORD)info.st_size;
}

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    struct stat info;
    const int descriptor = descriptorOf(handle);
    if (descriptor < 0 || fstat(descriptor, &info) != 0)
        return FALSE;
    if (creation != nullptr)
        *creation = toFileTime(info.st_mtim);
    if (lastAccess != nullptr)
        *lastAccess = toFileTime(info.st_atim);
    if (lastWrite != nullptr)
        *lastWrite = toFileTime(info.st_mtim);
    return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite)
{
    const int descriptor = descriptorOf(handle);
    if (descriptor < 0)
        return FALSE;
    // UTIME_OMIT tells futimens to leave that time alone; tv_sec is then ignored, so it can stay
    // unset.
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (lastAccess != nullptr)
        times[0] = fromFileTime(*lastAccess);
    if (lastWrite != nullptr)
        times[1] = fromFileTime(*lastWrite);
    return futimens(descriptor, times) == 0 ? TRUE : FALSE;
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes)
{
    char resolved[4096];
    struct stat info;
    if (path == nullptr || !hostResolvePath(path, resolved, sizeof resolved, 0) || stat(resolved, &info) != 0)
        return FALSE;
    // The mask drops the file type and keeps the mode bits: 0644 becomes 0444 when read-only is
    // set, and 0444 becomes 0644 when it is not.
    mode_t mode = info.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    return chmod(resolved, mode) == 0 ? TRUE : FALSE;
}

BOOL hostCopyFileMode(LPCSTR destination, LPCSTR source)
{
    char from[4096], to[4096];
    struct stat info;
    if (destination == nullptr || source == nullptr || !hostResolvePath(source, from, sizeof from, 0)
        || !hostResolvePath(destination, to, sizeof to, 0) || stat(from, &info) != 0)
        return FALSE;
    // The destination's bits are replaced, not added to, so a 0755 source turns a 0644 copy into
    // 0755.
    return chmod(to, info.st_mode & 07777) == 0 ? TRUE : FALSE;
}

#include "updater/installer.h"

#include "host/win32/crt_files.h"
#include "host/win32/file_handles.h"
#include "host/win32/files.h"
#include "host/win32/module.h"
#include "host/win32/threads.h"
#include "host/win32/user.h"

#include <cstdio>
#include <cstring>

namespace {

const int copyChunkSize = 65536;
unsigned char copyBuffer[copyChunkSize];

const int maxStaged = 64;
const char stagingSuffix[] = ".updating";

// List names are plain file names of the game folder.
bool plainName(const char* name)
{
    if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

bool isFile(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD sizeOf(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return INVALID_FILE_SIZE;
    const DWORD size = GetFileSize(file, nullptr);
    CloseHandle(file);
    return size;
}

bool copyTimes(const char* destination, const char* source)
{
    HANDLE from = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (from == INVALID_HANDLE_VALUE)
        return false;
    HANDLE to = CreateFileA(destination, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
    if (to == INVALID_HANDLE_VALUE) {
        CloseHandle(from);
        return false;
    }
    FILETIME creation, access, write;
    const bool copied = GetFileTime(from, &creation, &access, &write)
                        && SetFileTime(to, &creation, &access, &write);
    CloseHandle(from);
    CloseHandle(to);
    return copied;
}

struct StagedFile {
    char staged[260];
    char destination[260];
};

void removeStaged(const StagedFile* files, int count)
{
    for (int i = 0; i < count; ++i)
        crtRemove(files[i].staged);
}

void reportFailure(const char* name)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s のコピーに失敗しました。\nアップデートを中止しました。", name);
    MessageBoxA(nullptr, text, "エラー", MB_ICONWARNING);
}

}  // namespace

// Every file of the package is first copied beside its destination and
// checked; only when all of them are there do they replace the old files, so
// that a failed copy leaves the game as it was.
int Installer::applyUpdate()
{
    if (GetModuleFileNameA(nullptr, updaterFolder, sizeof updaterFolder) == 0)
        updaterFolder[0] = '\0';
    cutAtLastSeparator(updaterFolder);

    static StagedFile staged[maxStaged];
    int stagedCount = 0;
    const InstallerName* lists[2] = {installList, updateList};
    for (const InstallerName* list : lists) {
        for (int i = 0; list != nullptr && list[i][0] != '\0'; ++i) {
            const char* name = list[i];
            char source[260];
            StagedFile& file = staged[stagedCount];
            if (!plainName(name)
                || std::snprintf(source, sizeof source, "%s\\%s\\%s", updaterFolder, shortName, name) >= (int)sizeof source)
                continue;
            if (!isFile(source))
                continue;  // not part of this package
            if (stagedCount == maxStaged
                || std::snprintf(file.destination, sizeof file.destination, "%s\\%s", installDir, name) >= (int)sizeof file.destination
                || std::snprintf(file.staged, sizeof file.staged, "%s\\%s%s", installDir, name, stagingSuffix) >= (int)sizeof file.staged
                || !copyFile(file.staged, source) || !copyTimes(file.staged, source)) {
                if (stagedCount < maxStaged)
                    crtRemove(file.staged);
                removeStaged(staged, stagedCount);
                reportFailure(name);
                return 0;
            }
            ++stagedCount;
        }
    }
    for (int i = 0; i < stagedCount; ++i) {
        // A read-only old file is replaced as well.
        if (isFile(staged[i].destination))
            SetFileAttributesA(staged[i].destination, FILE_ATTRIBUTE_NORMAL);
        if (crtRename(staged[i].staged, staged[i].destination) != 0) {
            removeStaged(staged + i, stagedCount - i);
            reportFailure(staged[i].destination);
            return 0;
        }
    }
    MessageBoxA(nullptr, "アップデートが完了しました。", "終了", MB_ICONWARNING);
    return 1;
}

// 1 only when every byte was read and written and the sizes agree.
int Installer::copyFile(const char* destination, const char* source)
{
    FILE* from = crtFopen(source, "rb");
    if (from == nullptr)
        return 0;
    FILE* to = crtFopen(destination, "wb");
    if (to == nullptr) {
        std::fclose(from);
        return 0;
    }
    bool copied = true;
    for (;;) {
        const size_t got = std::fread(copyBuffer, 1, sizeof copyBuffer, from);
        if (got > 0 && std::fwrite(copyBuffer, 1, got, to) != got) {
            copied = false;
            break;
        }
        if (got < sizeof copyBuffer)
            break;
    }
    copied = copied && !std::ferror(from);
    std::fclose(from);
    copied = std::fclose(to) == 0 && copied;
    if (!copied)
        return 0;
    const DWORD sourceSize = sizeOf(source);
    return sourceSize != INVALID_FILE_SIZE && sourceSize == sizeOf(destination) ? 1 : 0;
}

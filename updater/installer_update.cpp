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
const char asideSuffix[] = ".replaced";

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
    // The game program must stay a program once it is replaced.
    return copied && hostCopyFileMode(destination, source);
}

// One file of the package on its way in: the copy beside its destination,
// and the name the old file is set aside under until every new one is in.
struct StagedFile {
    const char* name;  // as in the list: what the player is told of
    char staged[260];
    char destination[260];
    char aside[260];
    DWORD oldAttributes;  // INVALID_FILE_ATTRIBUTES: there was no old file
};

bool exists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Removes the staged copies of the files [from, count).
void removeStaged(const StagedFile* files, int from, int count)
{
    for (int i = from; i < count; ++i)
        if (isFile(files[i].staged))
            crtRemove(files[i].staged);
}

// Names the file as the list does: the paths are the updater's own
// backslashed forms, which the player would not know.
void reportFailure(const char* name, bool restored)
{
    char text[512];
    if (restored)
        std::snprintf(text, sizeof text, "%s のコピーに失敗しました。\nアップデートを中止しました。", name);
    else
        std::snprintf(text, sizeof text, "%s の置き換えに失敗しました。\n一部のファイルを元に戻せませんでした。", name);
    MessageBoxA(nullptr, text, "エラー", MB_ICONWARNING);
}

// The three names of a file, all of which must fit before anything is touched.
bool planFile(StagedFile* file, const char* installDir, const char* name)
{
    file->name = name;
    const int size = (int)sizeof file->destination;
    return std::snprintf(file->destination, size, "%s\\%s", installDir, name) < size
           && std::snprintf(file->staged, size, "%s\\%s%s", installDir, name, stagingSuffix) < size
           && std::snprintf(file->aside, size, "%s\\%s%s", installDir, name, asideSuffix) < size;
}

// Copies the package file beside its destination with its times. Something
// other than a file in the copy's place is left alone.
bool stage(Installer& installer, const StagedFile& file, const char* source)
{
    if (exists(file.staged) && !isFile(file.staged))
        return false;
    if (installer.copyFile(file.staged, source) && copyTimes(file.staged, source))
        return true;
    if (isFile(file.staged))
        crtRemove(file.staged);
    return false;
}

// Sets the old file aside and puts the new one in its place; on failure the
// old file is back.
bool swapIn(StagedFile* file)
{
    file->oldAttributes = isFile(file->destination) ? GetFileAttributesA(file->destination) : INVALID_FILE_ATTRIBUTES;
    if (file->oldAttributes != INVALID_FILE_ATTRIBUTES) {
        // A read-only old file is replaced as well.
        SetFileAttributesA(file->destination, FILE_ATTRIBUTE_NORMAL);
        if (crtRename(file->destination, file->aside) != 0) {
            SetFileAttributesA(file->destination, file->oldAttributes);
            return false;
        }
    }
    if (crtRename(file->staged, file->destination) == 0)
        return true;
    if (file->oldAttributes != INVALID_FILE_ATTRIBUTES && crtRename(file->aside, file->destination) == 0)
        SetFileAttributesA(file->destination, file->oldAttributes);
    return false;
}

// Takes the new files [0, count) out again and puts the old ones back; false
// when one of them could not be put back.
bool restoreOld(const StagedFile* files, int count)
{
    bool restored = true;
    for (int i = count - 1; i >= 0; --i) {
        const StagedFile& file = files[i];
        if (crtRemove(file.destination) != 0) {
            restored = false;
            continue;
        }
        if (file.oldAttributes == INVALID_FILE_ATTRIBUTES)
            continue;
        if (crtRename(file.aside, file.destination) != 0)
            restored = false;
        else
            SetFileAttributesA(file.destination, file.oldAttributes);
    }
    return restored;
}

}  // namespace

// Every file of the package is first copied beside its destination and
// checked; only when all of them are there do they replace the old files,
// which are set aside until the last new one is in place, so that a failure
// at any point leaves the game as it was.
int Installer::applyUpdate()
{
    // Without its own folder (a path code page 932 cannot write) the package
    // cannot be found: copying nothing would be reported as complete.
    if (GetModuleFileNameA(nullptr, updaterFolder, sizeof updaterFolder) == 0) {
        updaterFolder[0] = '\0';
        MessageBoxA(nullptr, "アップデートするファイルの場所がわかりませんでした。\nアップデートを中止しました。",
                    "エラー", MB_ICONWARNING);
        return 0;
    }
    cutAtLastSeparator(updaterFolder);

    static StagedFile files[maxStaged];
    static char sources[maxStaged][260];
    int count = 0;
    const InstallerName* lists[2] = {installList, updateList};
    for (const InstallerName* list : lists) {
        for (int i = 0; list != nullptr && list[i][0] != '\0'; ++i) {
            const char* name = list[i];
            char source[260];
            if (!plainName(name)
                || std::snprintf(source, sizeof source, "%s\\%s\\%s", updaterFolder, shortName, name) >= (int)sizeof source)
                continue;
            if (!isFile(source))
                continue;  // not part of this package
            if (count == maxStaged || !planFile(&files[count], installDir, name)) {
                reportFailure(name, true);
                return 0;
            }
            std::memcpy(sources[count], source, sizeof source);
            ++count;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!stage(*this, files[i], sources[i])) {
            removeStaged(files, 0, i);
            reportFailure(files[i].name, true);
            return 0;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!swapIn(&files[i])) {
            const bool restored = restoreOld(files, i)
                                  && (files[i].oldAttributes == INVALID_FILE_ATTRIBUTES || isFile(files[i].destination));
            removeStaged(files, i, count);
            reportFailure(files[i].name, restored);
            return 0;
        }
    }
    for (int i = 0; i < count; ++i)
        if (files[i].oldAttributes != INVALID_FILE_ATTRIBUTES)
            crtRemove(files[i].aside);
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

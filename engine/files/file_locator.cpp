/*
 * Turns a bare name and a resource kind into a path, an offset and a size, and builds the folder
 * for saves. locate runs the kind's patterns through tryPattern, first on the installation and
 * then, if disc reading is on and the kind allows it, under the game folder of the disc that
 * findDisc recognises by its label. setMedia and setMediaRead therefore have to come before a
 * search that may use the disc. prepareSaveFolder is independent of this and fills saveFolder
 * level by level.
 */
#include "engine/files/file_locator.h"

#include "engine/files/pac_archive.h"
#include "engine/files/resource_kinds.h"
#include "engine/platform/drive_info.h"
#include "engine/platform/path_utils.h"
#include "engine/platform/sjis.h"
#include "host/win32/crt_files.h"
#include "host/win32/files.h"
#include "host/win32/special_folders.h"
#include "host/win32/user.h"

#include <cstdio>
#include <cstring>

namespace {

const char insertDiscText[] = "ゲームディスクをドライブに入れてください。";
const char insertDiscCaption[] = "確認";
const char saveFolderText[] = "セーブファイルを作成できませんでした";

// Writes pattern with its one "%s" replaced by name; 0 when it does not fit.
int formatPattern(const char* pattern, const char* name, char* out, size_t outSize)
{
    // The pattern is never used as a format string itself; its parts are passed as arguments.
    // "data/%s.bin" with "map" gives "data/map.bin", and a pattern without the mark is copied as
    // it is.
    const char* mark = std::strstr(pattern, "%s");
    int written = mark == nullptr
                      ? std::snprintf(out, outSize, "%s", pattern)
                      : std::snprintf(out, outSize, "%.*s%s%s", (int)(mark - pattern), pattern, name, mark + 2);
    return written >= 0 && (size_t)written < outSize;
}

int appendText(char* text, size_t textSize, const char* tail)
{
    size_t length = std::strlen(text);
    size_t tailLength = std::strlen(tail);
    if (length + tailLength >= textSize)
        return 0;
    std::memcpy(text + length, tail, tailLength + 1);
    return 1;
}

int hasSeparatorOrDrive(const char* name)
{
    // Steps by whole characters because the second byte of a Shift-JIS character can have the
    // value of a backslash, which would get a valid Japanese name refused.
    for (const char* at = name; *at != '\0'; at += sjisCharLength(at)) {
        if (*at == '/' || *at == '\\' || *at == ':')
            return 1;
    }
    return 0;
}

}  // namespace

int isBareDataName(const char* name)
{
    return name != nullptr && name[0] != '\0' && std::strstr(name, "..") == nullptr
           && !hasSeparatorOrDrive(name);
}

FileLocator::FileLocator()
    : path(), offset(0), size(0), matchedPattern(0), mediaRead(0), nextDrive(0), mediaVolume(),
      mediaGameFolder(), saveFolder()
{
}

FileLocator::~FileLocator() {}

// Also sends the drive search back to "c:", but keeps the disc settings and the save folder.
void FileLocator::clearResult()
{
    std::memset(path, 0, sizeof path);
    offset = 0;
    size = 0;
    matchedPattern = 0;
    nextDrive = 0;
}

int FileLocator::setMedia(const char* volume, const char* gameFolder)
{
    // Everything is checked before the first copy, so a refused call leaves the earlier pair in
    // place.
    if (volume == nullptr || gameFolder == nullptr || volume[0] == '\0' || gameFolder[0] == '\0'
        || std::strlen(volume) >= sizeof mediaVolume || std::strlen(gameFolder) >= sizeof mediaGameFolder
        || std::strstr(gameFolder, "..") != nullptr || std::strchr(gameFolder, ':') != nullptr
        || gameFolder[0] == '/' || gameFolder[0] == '\\')
        return 0;
    std::strcpy(mediaVolume, volume);
    std::strcpy(mediaGameFolder, gameFolder);
    return 1;
}

void FileLocator::setMediaRead(uint32_t flag)
{
    mediaRead = flag;
}

int FileLocator::findDisc(char* root, size_t rootSize)
{
    char candidate[4] = "c:\\";
    // nextDrive outlives the call. After a hit the next search begins at that same drive; after a
    // miss it begins at "c:" again. Drives before the starting letter are not looked at until the
    // search has started over.
    for (;;) {
        candidate[0] = (char)('c' + nextDrive);
        char label[256] = {};
        if (driveInfo(candidate, label, sizeof label) == DriveKindCdRom && std::strcmp(label, mediaVolume) == 0
            && root != nullptr && rootSize > std::strlen(candidate)) {
            std::strcpy(root, candidate);
            return 1;
        }
        // One letter past "z" is tried too before the search starts over.
        if (candidate[0] > 'z') {
            nextDrive = 0;
            return 0;
        }
        ++nextDrive;
    }
}

int FileLocator::tryPattern(const char* prefix, const char* pattern, const char* name, uint32_t index)
{
    char relative[64];
    char candidate[sizeof path];
    if (!formatPattern(pattern, name, relative, sizeof relative))
        return 0;
    int written = std::snprintf(candidate, sizeof candidate, "%s%s", prefix, relative);
    if (written < 0 || (size_t)written >= sizeof candidate)
        return 0;
    uint32_t entryOffset = 0;
    uint32_t entrySize = 0;
    // Patterns 0 and 1 name loose files, and those from 2 on name archives that are searched for
    // the entry. A loose file keeps offset and size at 0, which EntryLineReader::open reads as the
    // whole file.
    if (index < 2 ? !fileExists(candidate) : !findInPac(candidate, name, &entryOffset, &entrySize))
        return 0;
    // The result fields change only on a hit, so a failed search leaves the previous result
    // standing.
    std::strcpy(path, candidate);
    offset = entryOffset;
    size = entrySize;
    matchedPattern = index;
    return 1;
}

int FileLocator::locate(const char* name, uint32_t kind, int askDisc)
{
    const ResourceKindInfo* info = resourceKindInfo(kind);
    if (info == nullptr || !isBareDataName(name))
        return 0;
    for (uint32_t i = 0; i < resourcePatternCount; ++i) {
        if (tryPattern("", info->patterns[i], name, i))
            return 1;
    }
    if (mediaRead == 0 || !info->fromDisc)
        return 0;
    int archiveInstalled = 0;
    // Here the archive patterns are used directly as paths, without putting the name in.
    for (uint32_t i = 2; i < resourcePatternCount && !archiveInstalled; ++i)
        archiveInstalled = fileExists(info->patterns[i]);
    char root[8];
    if (findDisc(root, sizeof root)) {
        char prefix[sizeof path];
        std::snprintf(prefix, sizeof prefix, "%s%s/", root, mediaGameFolder);
        for (uint32_t i = 0; i < resourcePatternCount; ++i) {
            if (tryPattern(prefix, info->patterns[i], name, i))
                return 1;
        }
        // The right disc is in the drive but lacks the data, so asking for it would not help.
        return 0;
    }
    // The installation has this kind of data and only lacks the entry.
    if (archiveInstalled)
        return 0;
    MessageBoxA(nullptr, insertDiscText, insertDiscCaption, MB_OK);
    if (askDisc == 0)
        return 0;
    // The inner calls pass 0 for askDisc, which stops them from looping in turn. Each one that
    // finds no disc shows the message again, so the user sees it at most six times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (locate(name, kind, 0))
            return 1;
    }
    return 0;
}

int FileLocator::makeSaveLevel(char* folder, size_t folderSize, const char* name, const char* caption, int* ready)
{
    // An empty name is accepted and adds nothing to the path. A refused name returns 0 and stops
    // the caller's chain, while a folder that cannot be created only clears *ready, so the path is
    // still completed.
    if (name == nullptr || (name[0] != '\0' && !isBareDataName(name)) || !appendText(folder, folderSize, name)) {
        MessageBoxA(nullptr, saveFolderText, caption, MB_OK);
        return 0;
    }
    if (!dirExists(folder) && crtMkdir(folder) != 0) {
        MessageBoxA(nullptr, saveFolderText, caption, MB_OK);
        *ready = 0;
    }
    return 1;
}

int FileLocator::prepareSaveFolder(uint32_t saveType, const char* brandFolder, const char* gameFolder)
{
    // Type 0 saves beside the game: one program serves many game folders, so
    // the game folder (where the game was started) stands for the program's.
    char gameFolderPath[1024] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof gameFolderPath, gameFolderPath);
    // When the buffer is too small, GetCurrentDirectoryA returns the size it needs, so a length
    // that large means there is no usable path.
    if (length == 0 || length >= sizeof gameFolderPath || !appendText(gameFolderPath, sizeof gameFolderPath, "\\"))
        gameFolderPath[0] = '\0';
    // Types beyond 3 have no folder of their own.
    if (saveType > 3)
        saveType = 0;
    // A game folder that may not be written sends the saves to the user's data.
    if (gameFolderPath[0] == '\0' || crtAccess(gameFolderPath, 2) != 0)
        saveType = 1;
    // Entry 0 is only a filler, since type 0 never reaches the lookup. Types above 3 were changed
    // earlier, which keeps the index in range.
    static const int folders[4] = {0, CSIDL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_PERSONAL};
    char folder[sizeof saveFolder] = {};
    int ready = 1;
    int formed;
    if (saveType != 0 && specialFolderPath(folders[saveType], folder, sizeof folder)) {
        // The && chain stops at the first refused level, so nothing is created below it. With
        // brand "B" and game "G" the folder ends in "\B\G".
        formed = appendText(folder, sizeof folder, "\\")
                 && makeSaveLevel(folder, sizeof folder, brandFolder, "Data Error 1", &ready)
                 && appendText(folder, sizeof folder, "\\")
                 && makeSaveLevel(folder, sizeof folder, gameFolder, "Data Error 2", &ready);
    } else {
        std::snprintf(folder, sizeof folder, "%s", gameFolderPath);
        formed = makeSaveLevel(folder, sizeof folder, "save", "Data Error 2", &ready);
    }
    // Without one of its levels the folder is not the game's: saves then fail
    // instead of landing a level higher.
    if (!formed) {
        saveFolder[0] = '\0';
        return 0;
    }
    // The closing backslash lets a file name be appended directly. saveFolder is filled even when
    // a level could not be created; only the return value tells.
    int written = std::snprintf(saveFolder, sizeof saveFolder, "%s\\", folder);
    return ready && written > 0 && (size_t)written < sizeof saveFolder;
}

/*
 * Gathers what an update needs to know before it copies anything: the file lists, the display
 * texts, the source folder and the folder of the existing installation. setup drives it all: it
 * copies its arguments, has findSource look for a labelled disc or fall back to the running
 * program's folder, and then has readInstallInfo consult the registry. Paths are narrow strings in
 * which a double-byte character may contain a backslash byte.
 */
#include "updater/installer.h"

#include "engine/platform/drive_info.h"
#include "host/win32/crt_files.h"
#include "host/win32/files.h"
#include "host/win32/module.h"

#include <cstdio>
#include <cstring>

namespace {

// The list ends at a null pointer or an empty name, whichever comes first; a null list counts as
// empty.
int countNames(const char* const* names)
{
    int count = 0;
    while (names != nullptr && names[count] != nullptr && names[count][0] != '\0')
        ++count;
    return count;
}

// The result comes from new[] and belongs to the caller. It ends with an empty name, so even a
// null list gives one readable entry, which setup relies on for installList[0].
InstallerName* copyList(const char* const* names)
{
    const int count = countNames(names);
    InstallerName* list = new InstallerName[count + 1];
    for (int i = 0; i < count; ++i)
        std::snprintf(list[i], installerNameSize, "%s", names[i]);
    list[count][0] = '\0';
    return list;
}

// out must have room for 260 bytes. Longer text is cut, and null becomes empty.
void copyText(char* out, const char* text)
{
    std::snprintf(out, 260, "%s", text != nullptr ? text : "");
}

bool isLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// A text value of the key: of string type and terminated within the buffer.
bool readText(HKEY key, const char* name, char* out, DWORD size)
{
    DWORD type = REG_NONE;
    DWORD length = size;
    // The registry does not guarantee a terminator in a stored string, so one is looked for within
    // the bytes actually returned.
    if (RegQueryValueExA(key, name, nullptr, &type, (LPBYTE)out, &length) != ERROR_SUCCESS
        || type != REG_SZ || length == 0 || std::memchr(out, '\0', length) == nullptr) {
        out[0] = '\0';
        return false;
    }
    return true;
}

// The installed folder must be an existing folder named from a root, and not
// a root itself: the update writes into it.
bool usableInstallFolder(const char* folder)
{
    const size_t length = std::strlen(folder);
    const bool driveRooted = length >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
    const bool rooted = length >= 1 && (folder[0] == '\\' || folder[0] == '/');
    if (!driveRooted && !rooted)
        return false;
    bool named = false;
    for (size_t i = driveRooted ? 3 : 1; i < length; ++i)
        if (folder[i] != '\\' && folder[i] != '/')
            named = true;
    const DWORD attributes = GetFileAttributesA(folder);
    return named && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void cutAtLastSeparator(char* path)
{
    char* last = nullptr;
    for (char* c = path; *c != '\0'; ++c) {
        // Steps over the second byte of a double-byte character, which can have the value of a
        // backslash. The test for the terminator keeps the loop from running past the end of the
        // string.
        if (isLeadByte((unsigned char)*c) && c[1] != '\0')
            ++c;
        else if (*c == '\\' || *c == '/')
            last = c;
    }
    if (last != nullptr)
        *last = '\0';
}

Installer::Installer()
    : installList(nullptr), updateList(nullptr), discLabels(nullptr), discLabelCount(1), brand{},
      shortName{}, title{}, installDir{}, sourceDir{}, updaterFolder{}, installType(0), installed(0),
      key(nullptr)
{
}

Installer::~Installer()
{
    delete[] installList;
    delete[] updateList;
    delete[] discLabels;
    if (key != nullptr)
        RegCloseKey(key);
}

int Installer::setup(const char* const* installNames, const char* const* updateNames,
                     const char* const* labels, const char* brandText, const char* titleText,
                     const char* shortNameText)
{
    // The old lists are freed before the copying, so the arguments must not point into them.
    delete[] installList;
    delete[] updateList;
    delete[] discLabels;
    installList = copyList(installNames);
    updateList = copyList(updateNames);
    discLabels = copyList(labels);
    discLabelCount = countNames(labels);
    copyText(brand, brandText);
    copyText(title, titleText);
    copyText(shortName, shortNameText);
    // Needs discLabels, discLabelCount and shortName filled in. readInstallInfo has to follow,
    // because the CD value it reads replaces sourceDir.
    findSource(shortName, installList[0]);
    // A source folder that would not fit keeps its shorter form.
    char source[260];
    if (std::snprintf(source, sizeof source, "%s\\%s", sourceDir, shortName) < (int)sizeof source)
        std::memcpy(sourceDir, source, sizeof source);
    installed = readInstallInfo() ? 1 : 0;
    return 1;
}

// Takes the first CD-ROM drive from C to Z that has a known label and on which the probe file
// opens. Otherwise it uses the folder of the running program, overwriting any drive a failed probe
// left in sourceDir.
int Installer::findSource(const char* folder, const char* probe)
{
    for (char letter = 'c'; letter <= 'z'; ++letter) {
        const char root[4] = {letter, ':', '\\', '\0'};
        char label[256] = {};
        if (driveInfo(root, label, sizeof label) != DriveKindCdRom)
            continue;
        for (int i = 0; i < discLabelCount; ++i) {
            if (std::strcmp(label, discLabels[i]) != 0)
                continue;
            std::snprintf(sourceDir, sizeof sourceDir, "%c:", letter);
            char path[260];
            if (std::snprintf(path, sizeof path, "%s\\%s\\%s", sourceDir, folder, probe) >= (int)sizeof path)
                continue;
            if (FILE* file = crtFopen(path, "r")) {
                std::fclose(file);
                return 1;
            }
        }
    }
    if (GetModuleFileNameA(nullptr, sourceDir, sizeof sourceDir) == 0)
        sourceDir[0] = '\0';
    cutAtLastSeparator(sourceDir);
    std::memcpy(updaterFolder, sourceDir, sizeof updaterFolder);
    return 1;
}

int Installer::readInstallInfo()
{
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KORVEL\\Quillmarsh", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        key = nullptr;
        return 0;
    }
    // Values of the wrong type or unterminated texts count as missing.
    DWORD type = REG_NONE;
    DWORD size = sizeof installType;
    // The reads stop at the first failure, so a missing Dir leaves sourceDir as findSource set it.
    const bool read = readText(key, "Dir", installDir, sizeof installDir)
                      && readText(key, "CD", sourceDir, sizeof sourceDir)
                      && RegQueryValueExA(key, "InstType", nullptr, &type, (LPBYTE)&installType, &size) == ERROR_SUCCESS
                      && type == REG_DWORD && size == sizeof installType;
    RegCloseKey(key);
    // Cleared so that the destructor does not close the key a second time.
    key = nullptr;
    return read && usableInstallFolder(installDir) ? 1 : 0;
}

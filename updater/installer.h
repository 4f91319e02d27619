// The installer object: the updater's built-in lists and names, the installed
// game's folder from the installation's registry key, and the source folder.
#pragma once

#include "host/win32/registry.h"

#include <cstdint>

// Each list name has its own buffer; a list ends with an empty name.
const int installerNameSize = 32;
typedef char InstallerName[installerNameSize];

class Installer {
public:
    Installer();
    virtual ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    // Lists end with an empty name (or a null pointer); names longer than 31
    // bytes are cut.
    int setup(const char* const* installNames, const char* const* updateNames,
              const char* const* labels, const char* brandText, const char* titleText,
              const char* shortNameText);
    int findSource(const char* folder, const char* probe);
    int readInstallInfo();
    // 1 when every listed file of the package was copied, else 0 (after a box).
    int applyUpdate();
    int copyFile(const char* destination, const char* source);

    InstallerName* installList;
    InstallerName* updateList;
    InstallerName* discLabels;
    int32_t discLabelCount;
    char brand[260];
    char shortName[260];
    char title[260];
    char installDir[260];
    char sourceDir[260];
    char updaterFolder[260];
    uint32_t installType;
    uint32_t installed;
    HKEY key;
};

// Folder part of a code page 932 path: cut at the last backslash or slash,
// which is dropped. With neither the path is kept whole.
void cutAtLastSeparator(char* path);

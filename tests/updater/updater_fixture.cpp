/*
 * Builds a small machine inside a temporary folder for each test: a package folder, a game folder,
 * a registry file, a module path and a drive table. The last three are host settings that would
 * outlast the test, so TearDown puts them back before the base class finishes. SetUp leaves the
 * game uninstalled until install() or writeInstallKey() writes the key.
 */
#include "tests/updater/updater_fixture.h"

#include "host/win32/drives.h"
#include "host/win32/module.h"
#include "host/win32/registry.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

void UpdaterFixture::SetUp()
{
    HostFixture::SetUp();
    std::filesystem::create_directories(root.path() + "/package/VORLINDE");
    std::filesystem::create_directories(gamePath());
    hostSetRegistryFile((root.path() + "/registry").c_str());
    hostSetModuleFileName((root.path() + "/package/update").c_str());
    // No disc in any drive.
    static const HostDrive fixedOnly[] = {{'c', DRIVE_FIXED, "/", ""}};
    hostSetDriveTable(fixedOnly, 1);
}

void UpdaterFixture::TearDown()
{
    hostSetDriveTable(nullptr, 0);
    hostSetModuleFileName(nullptr);
    hostSetRegistryFile(nullptr);
    HostFixture::TearDown();
}

void UpdaterFixture::writeInstallKey(const char* dir, const char* cd, const DWORD* installType)
{
    HKEY key = nullptr;
    // A failed ASSERT leaves only this function, so the calling test still runs on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KORVEL\\Quillmarsh", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The stored size counts the terminating zero, so "d:\" takes 4 bytes.
    if (dir != nullptr)
        RegSetValueExA(key, "Dir", 0, REG_SZ, (const BYTE*)dir, (DWORD)std::strlen(dir) + 1);
    if (cd != nullptr)
        RegSetValueExA(key, "CD", 0, REG_SZ, (const BYTE*)cd, (DWORD)std::strlen(cd) + 1);
    if (installType != nullptr)
        RegSetValueExA(key, "InstType", 0, REG_DWORD, (const BYTE*)installType, sizeof *installType);
    RegCloseKey(key);
}

void UpdaterFixture::install()
{
    const DWORD full = 1;
    writeInstallKey(gamePath().c_str(), "d:\\", &full);
}

long long UpdaterFixture::writeTime(const std::string& relative) const
{
    struct stat info = {};
    // The structure starts zeroed, so a missing file reports time 0.
    stat((root.path() + "/" + relative).c_str(), &info);
    return (long long)info.st_mtime;
}

void UpdaterFixture::setWriteTime(const std::string& relative, long long seconds) const
{
    struct utimbuf times = {(time_t)seconds, (time_t)seconds};
    utime((root.path() + "/" + relative).c_str(), &times);
}

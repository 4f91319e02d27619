// A package folder with the updater beside VORLINDE, an installed game folder
// and a registry store of their own, in one temporary folder.
#pragma once

#include "host/win32/types.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_folder.h"

#include <string>

class UpdaterFixture : public HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The installation's key with the values given (null: value left out).
    void writeInstallKey(const char* dir, const char* cd, const DWORD* installType);
    // The key of an installation into game/.
    void install();
    std::string gamePath() const { return root.path() + "/game"; }
    // The file's last-write time in seconds.
    long long writeTime(const std::string& relative) const;
    void setWriteTime(const std::string& relative, long long seconds) const;

    TempFolder root;
};

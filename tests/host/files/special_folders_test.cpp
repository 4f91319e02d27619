/*
 * Checks the calls that tell a program where things are: the per-user folders, its own executable
 * and the current folder. Host paths are UTF-8 and results are Shift-JIS, so the lengths compared
 * are those after conversion. The tests change environment variables, the module name and the
 * current folder, which belong to the whole process.
 */
#include "host/win32/files.h"
#include "host/win32/module.h"
#include "host/win32/special_folders.h"
#include "tests/support/environment_guard.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(SpecialFolders, MapToXdgFolders)
{
    TempFolder home;
    EnvironmentGuard guards[] = {EnvironmentGuard("HOME"), EnvironmentGuard("XDG_DATA_HOME"),
                                 EnvironmentGuard("XDG_DOCUMENTS_DIR"), EnvironmentGuard("XDG_CONFIG_HOME")};
    // With the three XDG variables unset, the results come from `HOME` and, for documents, from
    // its `.config/user-dirs.dirs` once that exists.
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
    char path[MAX_PATH];
    const struct {
        int folder;
        std::string expected;
    } defaults[] = {
        {CSIDL_APPDATA, home.path() + "/.local/share"},
        {CSIDL_LOCAL_APPDATA, home.path() + "/.local/share"},
        {CSIDL_COMMON_APPDATA, home.path() + "/.local/share"},
        {CSIDL_PERSONAL, home.path() + "/Documents"},
    };
    for (const auto& c : defaults) {
        ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, c.folder, FALSE)) << c.folder;
        EXPECT_EQ(std::string(path), c.expected) << c.folder;
        // Nothing in the test makes these folders, so the call must, even with its create argument
        // FALSE.
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, 0x27, FALSE));

    home.write(".config/user-dirs.dirs", "# made by hand\nXDG_DOCUMENTS_DIR=\"$HOME/\xe6\x96\x87\xe6\x9b\xb8\"\n");
    // The answer changes from `Documents` to the file's entry between two calls, so an earlier
    // result must not be kept.
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, FALSE));
    // Handed to the game in Shift-JIS.
    EXPECT_EQ(std::string(path), home.path() + "/\x95\xb6\x8f\x91");
    setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, FALSE));
    EXPECT_EQ(std::string(path), home.path() + "/data");
    setenv("XDG_DATA_HOME", ("/" + std::string(300, 'x')).c_str(), 1);
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, FALSE));  // over MAX_PATH
}

TEST(ModulePath, OwnProgramOrTheTestsChoice)
{
    char path[512];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(path[0], '/');
    EXPECT_TRUE(std::filesystem::exists(path));
    hostSetModuleFileName("/games/\xe8\xa1\xa8/Vorlinde");
    // Seven bytes for "/games/", two for the kanji and nine for the rest; the terminator is not
    // counted.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), 18u);
    EXPECT_STREQ(path, "/games/\x95\x5c/Vorlinde");
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, 10), 0u);  // does not fit
    hostSetModuleFileName(nullptr);
}

TEST(CurrentFolder, InShiftJisOrTheSizeItNeeds)
{
    TempFolder top;
    std::filesystem::create_directories(top.path() + "/\xe8\xa1\xa8");
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(top.path() + "/\xe8\xa1\xa8");
    char path[512];
    const DWORD length = GetCurrentDirectoryA(sizeof path, path);
    const std::string expected = top.path() + "/\x95\x5c";
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(std::string(path), expected);
    // Success returns the length without the terminator, failure the size with it: a 23-byte path
    // gives 23 or 24.
    EXPECT_EQ(GetCurrentDirectoryA(4, path), expected.size() + 1);  // too small: nothing written
    EXPECT_EQ(std::string(path), expected);
    EXPECT_EQ(GetCurrentDirectoryA((DWORD)expected.size(), path), expected.size() + 1);  // no room for the terminator
    // Left before `top` is destroyed at the end of the scope, since the process still stands in
    // that folder.
    std::filesystem::current_path(previous);
}

}  // namespace

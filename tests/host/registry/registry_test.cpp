/*
 * Tests a registry kept in a text file, mostly by going in and out through the Win32 calls.
 * `RegistryTest` points the store at a file in its own temporary folder, and `create` makes a key
 * that the test then closes. Keys and value names match without regard to case, and data is
 * written as hex so that arbitrary bytes survive. The last test does without the fixture and looks
 * for the file in its default place.
 */
#include "host/win32/registry.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { hostSetRegistryFile(storeFile().c_str()); }
    // Runs before `folder` is destroyed, so the store is not left pointing into a deleted folder;
    // the location test also needs the override gone.
    void TearDown() override { hostSetRegistryFile(nullptr); }
    // The `store` folder is not made here, so the first write has to create it.
    std::string storeFile() const { return folder.path() + "/store/registry"; }

    HKEY create(const char* path)
    {
        HKEY key = nullptr;
        // `ASSERT_EQ` cannot be used in a function that returns a value, so on failure the test
        // goes on and the caller may get a null key.
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    TempFolder folder;
};

TEST_F(RegistryTest, ValuesSurviveInTheFileWithTheirTypes)
{
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
    };
    // `Dir` is ten bytes, its terminator included. `Blob` holds a tab and line ends, which
    // separate fields and lines in the store, and a zero byte, hence the explicit length.
    const Case cases[] = {
        {"Dir", REG_SZ, std::string("c:\\\x83\x51\x81\x5b\x83\x80", 9) + '\0'},
        {"InstType", REG_DWORD, std::string("\x02\x00\x00\x00", 4)},
        {"Blob", REG_BINARY, std::string("\x00\x0a\x09\xff\x0d", 5)},
        {"Empty", REG_SZ, std::string()},
    };
    HKEY key = create("SOFTWARE\\KORVEL\\Quillmarsh");
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueExA(key, c.name, 0, c.type, (const BYTE*)c.data.data(), (DWORD)c.data.size()),
                  ERROR_SUCCESS) << c.name;
    RegCloseKey(key);

    // Opened again, with other letter cases: everything comes back from the file.
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\korvel\\QUILLMARSH", 0, KEY_READ, &again),
              ERROR_SUCCESS);
    for (const Case& c : cases) {
        BYTE data[64] = {};
        DWORD type = 99;
        // Room on the way in, stored size on the way out, so it is set anew for each value.
        DWORD size = sizeof data;
        ASSERT_EQ(RegQueryValueExA(again, c.name, nullptr, &type, data, &size), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(std::string((const char*)data, size), c.data) << c.name;
    }
    RegCloseKey(again);
}

TEST_F(RegistryTest, SettingAValueAgainReplacesIt)
{
    HKEY key = create("SOFTWARE\\A");
    const DWORD one = 1, two = 2;
    RegSetValueExA(key, "Value", 0, REG_DWORD, (const BYTE*)&one, 4);
    RegSetValueExA(key, "VALUE", 0, REG_DWORD, (const BYTE*)&two, 4);
    DWORD read = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "value", nullptr, nullptr, (LPBYTE)&read, &size), ERROR_SUCCESS);
    EXPECT_EQ(read, 2u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KORVEL\\Quillmarsh", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    HKEY created = create("SOFTWARE\\KORVEL\\Quillmarsh");
    RegCloseKey(created);
    // The keys on the way exist now; other roots and siblings do not.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KORVEL", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\KORVEL", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A name that is merely the beginning of an existing key must not match it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KORVE", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KORVEL\\Quillmarsh", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD size = 4;
    BYTE data[4];
    EXPECT_EQ(RegQueryValueExA(key, "Dir", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ASmallBufferGetsTheSizeNeeded)
{
    HKEY key = create("SOFTWARE\\A");
    RegSetValueExA(key, "Dir", 0, REG_SZ, (const BYTE*)"abcdef", 7);
    BYTE data[4] = {'x', 'x', 'x', 'x'};
    DWORD size = sizeof data;
    // Four bytes cannot hold seven: the call reports the size needed and does not fill the buffer
    // in part.
    EXPECT_EQ(RegQueryValueExA(key, "Dir", nullptr, nullptr, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(data[0], 'x');
    size = 0;
    DWORD type = 0;
    // Without a buffer the same query succeeds, so a caller can ask for the size first.
    EXPECT_EQ(RegQueryValueExA(key, "Dir", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(type, (DWORD)REG_SZ);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ADamagedStoreKeepsItsGoodLines)
{
    // A K line names a key; a V line gives key, value name, type number and hex bytes, separated
    // by tabs. `07000000` is 7 with the low byte first; the next three V lines have an odd digit
    // count, no hex digits and missing fields.
    folder.write("store/registry",
                 "K\tHKLM\\SOFTWARE\nK\tHKLM\\SOFTWARE\\A\n"
                 "V\tHKLM\\SOFTWARE\\A\tGood\t4\t07000000\n"
                 "V\tHKLM\\SOFTWARE\\A\tOddHex\t1\t616\n"
                 "V\tHKLM\\SOFTWARE\\A\tNotHex\t1\tzz\n"
                 "V\tHKLM\\SOFTWARE\\A\tShort\n"
                 "garbage\n");
    HKEY key = nullptr;
    // `SetUp` named the file before this test wrote it, so the contents must be read at use, not
    // when the name is set.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD value = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Good", nullptr, nullptr, (LPBYTE)&value, &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    for (const char* name : {"OddHex", "NotHex", "Short"}) {
        size = 4;
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, nullptr, (LPBYTE)&value, &size), ERROR_FILE_NOT_FOUND)
            << name;
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, RefusesWhatTheFileCannotHold)
{
    HKEY key = create("SOFTWARE\\A");
    const std::string big(4097, 'a');
    EXPECT_EQ(RegSetValueExA(key, "Big", 0, REG_BINARY, (const BYTE*)big.data(), (DWORD)big.size()),
              ERROR_INVALID_PARAMETER);
    // A tab in a name or a line break in a key would split its entry in the store in the wrong
    // place.
    EXPECT_EQ(RegSetValueExA(key, "Tab\tName", 0, REG_SZ, (const BYTE*)"x", 2), ERROR_INVALID_PARAMETER);
    HKEY other = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Line\nBreak", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &other, nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST(RegistryLocation, LivesUnderTheXdgConfigurationFolder)
{
    TempFolder folder;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because `setenv` may change the string that `getenv` returned; `old` itself is later
    // just compared with null.
    const std::string previous = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(folder.exists("vorlinde/registry"));
    if (old != nullptr)
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

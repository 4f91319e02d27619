/*
 * Exercises the CRT-style file calls on the host's disk, where they must accept Windows paths:
 * either slash, drive letters, Shift-JIS names and letter case that differs from the stored name.
 * Each test builds a temporary folder and reaches it through relative paths; the first also maps a
 * drive letter to it in the process-wide drive table. The rest covers text-mode translation and
 * the create, rename and remove calls, checked against the real folder.
 */
#include "host/win32/crt_files.h"
#include "host/win32/drives.h"
#include "host/win32/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string readAll(FILE* file)
{
    std::string text;
    char buffer[7];  // small, so that CR LF pairs fall across reads
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return text;
}

TEST(CrtFiles, WindowsPathsMatchWithoutRegardToCase)
{
    TempFolder folder(true);
    folder.write("Script/Start.TXT", "s");
    folder.write("\xe8\xa1\xa8/a.txt", "kanji");  // folder named with a trail byte 0x5C in Shift-JIS
    const HostDrive drives[] = {{'c', DRIVE_FIXED, "/", ""}, {'q', DRIVE_CDROM, folder.path().c_str(), "DISC"}};
    hostSetDriveTable(drives, 2);
    const struct {
        const char* path;
        bool opens;
    } cases[] = {
        {"script/start.txt", true},
        {"SCRIPT\\START.txt", true},
        {".\\script//start.txt", true},
        {"q:\\SCRIPT/start.txt", true},
        {"Q:script\\start.txt", true},
        {"r:\\script\\start.txt", false},
        {"\x95\x5c\\A.TXT", true},
        {"script/missing.txt", false},
        {"script", false},  // a folder
        {"script\\", false},
    };
    // The pair 0x95 0x5C is one character, so splitting at its second byte as if it were a
    // backslash would lose the folder. `r:` fails because the table has no such drive.
    for (const auto& c : cases) {
        FILE* file = crtFopen(c.path, "rb");
        EXPECT_EQ(file != nullptr, c.opens) << c.path;
        if (file != nullptr)
            std::fclose(file);
    }
    // The table outlives the test, so it is put back before the folder behind `q:` goes away.
    hostSetDriveTable(nullptr, 0);
}

TEST(CrtFiles, TextModeDropsCarriageReturnsBeforeNewlines)
{
    TempFolder folder(true);
    std::string raw = "a\r\nbb\r\n\r\nlone\rcr\r\n123456\r\nend\r";
    // The literal is split because `\x1a` would otherwise take the "af" of "after" as more hex
    // digits.
    folder.write("t.txt", raw + "\x1a" "after");
    FILE* text = crtFopen("T.TXT", "r");
    ASSERT_NE(text, nullptr);
    // Reading stops at the 0x1A byte, so "after" is not returned; the CR just before it stays
    // since no newline follows.
    EXPECT_EQ(readAll(text), "a\nbb\n\nlone\rcr\n123456\nend\r");  // a lone CR stays
    // Seeks go to raw positions: 4 is the start of "bb".
    ASSERT_EQ(std::fseek(text, 4, SEEK_SET), 0);
    char line[16];
    // The raw bytes are `a` 0, CR 1, LF 2, `b` 3, `b` 4, so reading resumes at the second `b`; in
    // the translated text, position 4 would be the newline.
    ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
    EXPECT_STREQ(line, "b\n");
    std::fclose(text);
    FILE* binary = crtFopen("t.txt", "rb");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(readAll(binary), raw + "\x1a" "after");
    std::fclose(binary);
}

TEST(CrtFiles, CreateFindsExistingFoldersAndNewNamesAreSeen)
{
    TempFolder folder(true);
    std::filesystem::create_directories(folder.path() + "/Save");
    // The existing `Save` is matched by `save`, while the new last part keeps its spelling
    // `Slots`.
    ASSERT_EQ(crtMkdir("save\\Slots"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/Save/Slots"));
    EXPECT_EQ(crtMkdir("SAVE\\slots"), -1);   // exists already
    EXPECT_EQ(crtMkdir("save\\a\\b"), -1);    // one level only
    FILE* out = crtFopen("save/slots/Data.001", "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("x", out);
    std::fclose(out);
    // Found at once through the same folder whose listing was cached before.
    EXPECT_EQ(GetFileAttributesA("SAVE\\SLOTS\\data.001"), (DWORD)FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(crtRename("save\\slots\\data.001", "save\\slots\\Data.002"), 0);
    EXPECT_EQ(GetFileAttributesA("save\\slots\\data.001"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA("save\\slots\\DATA.002"), INVALID_FILE_ATTRIBUTES);
    // Writing over a name of another case replaces that file, not a second one.
    out = crtFopen("save\\slots\\data.002", "wb");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() + "/Save/Slots"),
                            std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(crtRemove("SAVE/SLOTS/DATA.002"), 0);
    EXPECT_EQ(crtRemove("save/slots/data.002"), -1);
    EXPECT_EQ(crtRemove("save/slots"), -1) << "an empty folder is not a file";
    EXPECT_EQ(GetFileAttributesA("save\\slots") & FILE_ATTRIBUTE_DIRECTORY, (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(crtAccess("save", 2), 0);
    EXPECT_EQ(crtAccess("nothing", 0), -1);
}

}  // namespace

/*
 * Checks the list of file macros read from the [FILEMACRO] section of a text file or of an archive
 * entry. Loading parses lines into entries, find returns an entry's index by name, and each entry
 * owns its value buffer. Most tests write a small macro file into a temporary folder and load it
 * by relative name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphics/file_macro_list.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

class FileMacroTest : public HostFixture {
protected:
    FileMacroTest() : folder(true) {}

    // Rewrites the same file for each call. Offset and size of 0 load the whole file.
    int load(const std::string& text, uint32_t offset = 0, uint32_t size = 0)
    {
        folder.write("_filemacro.txt", text);
        return list->load("_filemacro.txt", offset, size);
    }

    TempFolder folder;
    std::unique_ptr<FileMacroList> list = std::make_unique<FileMacroList>();
};

TEST_F(FileMacroTest, ReadsOnlyGoodMacroLinesOfTheSection)
{
    // Four lines become entries, in file order: FM_SMILE, the 20-character name, fm_tab and the
    // second fm_smile. Section names and macro names ignore case, comments start at ";" or "//",
    // and a line with two equal signs or an empty value is dropped.
    ASSERT_EQ(1, load("fm_before=a/b\r\n"
                      "[filemacro]\r\n"
                      "; a comment line\r\n"
                      "FM_SMILE = ch_a / face_1  ; the smile\r\n"
                      "fm_two=a=b\r\n"
                      "fm_empty=\r\n"
                      "=x\r\n"
                      "other=ch_b\r\n"
                      "fm_twenty_characters=ch_c\r\n"
                      "\tfm_tab\t=\tch_d//comment\r\n"
                      "fm_smile=ch_e\r\n"
                      "[END]\r\n"
                      "fm_after=ch_f\r\n"));
    // The 20-character name takes a place but can never be found.
    ASSERT_EQ(4u, list->count);
    // The over-long name was refused when the entry was set, so the entry stays blank but is still
    // counted.
    EXPECT_STREQ("", list->entries[1].name);
    EXPECT_EQ(nullptr, list->entries[1].value);

    struct Case {
        const char* name;
        int index;
    };
    const Case cases[] = {
        {"fm_smile", 0}, {"Fm_Smile", 0}, {"fm_tab", 2}, {"FM_TAB", 2}, {"fm_twenty_characters", -1},
        {"fm_before", -1}, {"fm_after", -1}, {"fm_two", -1}, {"fm_empty", -1}, {"other", -1}, {"fm_", -1},
        {"", -1}, {"f", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, list->find(c.name)) << c.name;
    // Spaces around the value are trimmed and those inside it are kept. A repeated name gets its
    // own entry at index 3, but find stops at the first.
    EXPECT_STREQ("ch_a / face_1", list->entries[0].value);
    EXPECT_STREQ("ch_d", list->entries[2].value);
    EXPECT_STREQ("ch_e", list->entries[3].value);
}

TEST_F(FileMacroTest, FindIgnoresNamesWithoutThePrefix)
{
    ASSERT_EQ(1, load("[FILEMACRO]\nfm_a=x\n"));
    // An entry named without the prefix cannot exist, and such a name is never looked up.
    list->entries[0].set("plain", "y");
    EXPECT_EQ(-1, list->find("plain"));
    EXPECT_EQ(-1, list->find(nullptr));
}

TEST_F(FileMacroTest, AFileWithoutMacrosLeavesTheListAsItWas)
{
    ASSERT_EQ(1, load("[FILEMACRO]\nfm_kept=ch_a\n"));
    const char* const failing[] = {
        "",                                // empty
        "fm_x=a\n[END]\n[FILEMACRO]\nfm_y=b\n",  // ends before the section
        "[FILEMACRO]\nno_prefix=a\nfm_bad\n",    // no macro line
        "[FILEMACRO]\n[END]\nfm_x=a\n",
    };
    // Each load must fail before it touches the list, because "fm_kept" has to be found at index 0
    // after all of them.
    for (const char* text : failing)
        EXPECT_EQ(0, load(text)) << text;
    EXPECT_EQ(0, list->load("missing.txt", 0));
    EXPECT_EQ(0, list->load("", 0));
    EXPECT_EQ(0, list->load(nullptr, 0));
    ASSERT_EQ(1u, list->count);
    EXPECT_EQ(0, list->find("fm_kept"));

    list->clear();
    EXPECT_EQ(0u, list->count);
    EXPECT_EQ(nullptr, list->entries);
    EXPECT_EQ(-1, list->find("fm_kept"));
}

TEST_F(FileMacroTest, ReadsAnArchiveEntryWithinItsBounds)
{
    const std::string before = "[FILEMACRO]\nfm_outside=a\n";
    const std::string entry = "[FILEMACRO]\nfm_inside=b\n";
    const std::string after = "fm_behind=c\n";
    folder.write("data.pac", before + entry + after);
    // The text before and behind the entry holds valid macro lines, so reading past either bound
    // would add entries or find the wrong one.
    ASSERT_EQ(1, list->load("data.pac", (uint32_t)before.size(), (uint32_t)entry.size()));
    ASSERT_EQ(1u, list->count);
    EXPECT_EQ(0, list->find("fm_inside"));
}

TEST(FileMacroEntryTest, SetKeepsTheEntryWhenRefusedAndSizesTheValueEven)
{
    auto entry = std::make_unique<FileMacroEntry>();
    struct Case {
        const char* name;
        const char* value;
        int result;
        uint32_t capacity;
    };
    // The cases run in order on one entry, so a refused call shows the capacity left by the last
    // good one. Capacity is the length plus terminator, rounded up to even: "x" needs 2, "abcd"
    // needs 5 and gets 6, "abcde" needs exactly 6. Names hold at most 15 characters.
    const Case cases[] = {
        {"fm_a", "x", 1, 2},      {"fm_a", "abcd", 1, 6},        {"fm_a", "abcde", 1, 6},
        {"fm_fifteen_char", "v", 1, 2}, {"fm_sixteen_chars", "v", 0, 2}, {"", "v", 0, 2},
        {nullptr, "v", 0, 2},     {"fm_a", "", 0, 2},            {"fm_a", nullptr, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, entry->set(c.name, c.value)) << (c.name ? c.name : "null");
        EXPECT_EQ(c.capacity, entry->capacity) << (c.name ? c.name : "null");
    }
    EXPECT_STREQ("fm_fifteen_char", entry->name);
    EXPECT_STREQ("v", entry->value);

    // Only the value is released here. The name stays until clear.
    entry->freeValue();
    EXPECT_EQ(nullptr, entry->value);
    EXPECT_EQ(0u, entry->capacity);
    EXPECT_STREQ("fm_fifteen_char", entry->name);
    entry->clear();
    EXPECT_STREQ("", entry->name);
}

} // namespace

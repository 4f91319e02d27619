/*
 * Checks name lists read from bracketed sections of text files, and the gallery flags that depend
 * on them. A test writes a file into its own temporary folder, loads it through a relative path
 * and looks at the names by position. A name's position is also the index of its flag in the
 * store, in group 7 for HCG names and group 6 for HSC names, so many checks guard against
 * positions shifting. A section yields names when another bracketed line closes it within the same
 * file or archive entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "game/script/name_list.h"
#include "game/script/variable_store.h"

namespace fs = std::filesystem;

namespace {

// A game folder of its own, made the current folder as the game's is.
class NameListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the folder changes, so that TearDown has somewhere to return to.
        previous = fs::current_path();
        std::random_device random;
        folder = fs::temp_directory_path() /
                 ("vorlinde-names-" + std::to_string(random()) + std::to_string(random()));
        // An ofstream creates no folders, so script must exist before writeVar runs.
        fs::create_directories(folder / "script");
        fs::current_path(folder);
    }

    void TearDown() override
    {
        // Leave the folder before deleting it: some systems refuse to remove the current folder,
        // and on others the next SetUp would ask for a current path that is gone.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    void writeFile(const std::string& name, const std::string& text)
    {
        // Binary mode keeps line ends as written, so the archive tests can use string sizes as
        // byte offsets.
        std::ofstream file(folder / name, std::ios::binary);
        file << text;
    }

    void writeVar(const std::string& text) { writeFile("script/_var.txt", text); }

    // Returns a std::string so that comparisons look at the text and not at a pointer. The index
    // must be below the list's count.
    static std::string nameAt(const NameList& list, int32_t i) { return list.names[i]; }

    fs::path previous;
    fs::path folder;
};

std::unique_ptr<VariableStore> makeStore()
{
    return std::make_unique<VariableStore>();
}

}

TEST_F(NameListTest, SectionsGiveTheirLinesInOrderWithBlankLinesKeepingTheirPlace)
{
    writeVar("[HCG]\nev_a01\n\nEv_C03\n[HSC]\nscene01\nscene02\n");
    auto store = makeStore();
    // The result is 1 although the HSC section yields nothing, so it does not tell whether both
    // lists were found.
    EXPECT_EQ(store->loadNameLists(), 1);
    ASSERT_EQ(store->cgNames.count, 3);
    EXPECT_EQ(nameAt(store->cgNames, 0), "ev_a01");
    EXPECT_EQ(nameAt(store->cgNames, 1), "");
    EXPECT_EQ(nameAt(store->cgNames, 2), "Ev_C03");
    // The last section runs to the end of the file: it yields nothing.
    EXPECT_EQ(store->sceneNames.count, 0);
    EXPECT_EQ(store->sceneNames.names, nullptr);

    EXPECT_EQ(store->setCgSeen("EV_c03"), 1);
    // The blank line holds place 1, so the third line has flag 2. Dropping blank lines would tie
    // the name to another flag.
    EXPECT_EQ(store->getValue(7, 2), 1);
    EXPECT_EQ(store->isCgSeen("ev_c03"), 1);
    EXPECT_EQ(store->setSceneSeen("scene01"), 0);

    // The same lines with a closing header. Reloading into the same store replaces the names: the
    // HCG count stays 3 and does not grow to 6.
    writeVar("[HCG]\nev_a01\n\nEv_C03\n[HSC]\nscene01\nscene02\n[END]\n");
    store->loadNameLists();
    ASSERT_EQ(store->sceneNames.count, 2);
    EXPECT_EQ(nameAt(store->sceneNames, 1), "scene02");
    EXPECT_EQ(store->cgNames.count, 3);
}

TEST_F(NameListTest, LinesAreTrimmedAndSectionsMatchedInAnyCase)
{
    // Spaces inside the brackets, tabs, CRLF ends and both comment signs are stripped before
    // matching. Of the three lines in the section the middle one becomes an empty name, which
    // leaves scene_c at 2.
    writeVar("; gallery lists\r\n"
             "[ other ]\r\n"
             "not_this\r\n"
             "  [ hsc ] ; scenes\r\n"
             "\tscene_a   ; first\r\n"
             "// a comment line still takes a place\r\n"
             "scene_c//last\r\n"
             "[end]\r\n");
    NameList list;
    EXPECT_EQ(list.load("_var", "HSC"), 1);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(nameAt(list, 0), "scene_a");
    EXPECT_EQ(nameAt(list, 1), "");
    EXPECT_EQ(nameAt(list, 2), "scene_c");
    EXPECT_EQ(list.indexOf("SCENE_C"), 2);
    EXPECT_EQ(list.indexOf("scene_b"), -1);
    // A name must match in full; the beginning of a listed one is not enough.
    EXPECT_EQ(list.indexOf("scene_"), -1);
    EXPECT_EQ(list.indexOf(nullptr), -1);
}

TEST_F(NameListTest, FailuresLeaveTheListEmpty)
{
    const struct {
        const char* text;  // nullptr: no file
        const char* section;
    } cases[] = {
        {nullptr, "HCG"},
        {"[HSC]\na\n[END]\n", "HCG"},  // no such section
        {"[HCG]\n[HSC]\na\n[END]\n", "HCG"},  // empty section
        {"[HCG]\na\nb\n", "HCG"},  // never closed
        {"", "HCG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "no file" : c.text);
        fs::remove(folder / "script/_var.txt");
        if (c.text != nullptr)
            writeVar(c.text);
        NameList list;
        // Filling the list from another file first shows that a failed load also drops the names
        // held before. That file is separate from _var.txt, so it loads in the case without a file
        // too.
        writeFile("script/old.txt", "[HCG]\nold\n[END]\n");
        ASSERT_EQ(list.load("old", "HCG"), 1);
        EXPECT_EQ(list.load("_var", c.section), 0);
        EXPECT_EQ(list.count, 0);
        EXPECT_EQ(list.names, nullptr);
        EXPECT_EQ(list.indexOf("old"), -1);
    }
}

TEST_F(NameListTest, AListHoldsAtMostAsManyNamesAsItsFlags)
{
    std::string text = "[HCG]\n";
    // The section has 2100 lines and the list keeps the first 2000, cg0 to cg1999. The excess
    // lines are passed over and the section still closes.
    for (int i = 0; i < 2100; ++i)
        text += "cg" + std::to_string(i) + "\n";
    writeVar(text + "[END]\n");
    auto store = makeStore();
    store->loadNameLists();
    ASSERT_EQ(store->cgNames.count, NameList::MaxNames);
    EXPECT_EQ(store->cgNames.indexOf("cg1999"), 1999);
    EXPECT_EQ(store->setCgSeen("cg1999"), 1);
    EXPECT_EQ(store->getValue(7, 1999), 1);
    EXPECT_EQ(store->setCgSeen("cg2000"), 0);
    // 1 * 100 / 2000 is 0.05, which is cut to 0.
    EXPECT_EQ(store->cgCompletionPercent(), 0);  // 1 of 2000
}

TEST_F(NameListTest, ALongLineIsOneNameAndKeepsTheNextAtItsPlace)
{
    // The 600-byte name is kept whole, while the 3000-byte one comes back as LineMax bytes. Its
    // remainder must be dropped and not read as a further line, or "fourth" would move from 3 to a
    // later place.
    std::string longName(600, 'x');
    std::string hugeName(3000, 'y');
    writeVar("[HCG]\n" + longName + "\nsecond\n" + hugeName + "\nfourth\n[END]\n");
    NameList list;
    ASSERT_EQ(list.load("_var", "HCG"), 1);
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(nameAt(list, 0), longName);
    EXPECT_EQ(list.indexOf("second"), 1);
    EXPECT_EQ(nameAt(list, 2), std::string(NameList::LineMax, 'y'));
    EXPECT_EQ(list.indexOf("fourth"), 3);
}

TEST_F(NameListTest, AListInsideAnArchiveStopsAtTheEndOfItsEntry)
{
    const std::string before = "binary\nstuff\n";
    const std::string closed = "[HCG]\na\nb\n[END]\n";
    const std::string open = "[HCG]\na\nb\n";
    const std::string after = "[HSC]\nnot ours\n[END]\n";
    writeFile("pack.bin", before + closed + open + after);
    NameList list;
    // The entry starts after the 13 bytes of before and is 16 bytes long, so its own [END] is the
    // last line inside it.
    EXPECT_EQ(list.loadFrom("pack.bin", (uint32_t)before.size(), (uint32_t)closed.size(), "HCG"), 1);
    EXPECT_EQ(list.count, 2);
    // The same section without its closing line: the next entry does not close it.
    uint32_t openAt = (uint32_t)(before.size() + closed.size());
    EXPECT_EQ(list.loadFrom("pack.bin", openAt, (uint32_t)open.size(), "HCG"), 0);
    EXPECT_EQ(list.count, 0);
    // The [HSC] header begins exactly where this entry ends, so it must not be seen either.
    EXPECT_EQ(list.loadFrom("pack.bin", openAt, (uint32_t)open.size(), "HSC"), 0);
}

TEST_F(NameListTest, AListInAnArchiveEntryIsFoundAndEndsWithItsEntry)
{
    // srp.pac: "_var" with an unclosed HSC section, then an entry that would close it.
    const std::string var = "[HCG]\r\ncg_a\r\ncg_b\r\n[HSC]\r\nstart\r\n";
    const std::string next = "[END]\r\n";
    const uint8_t width = 8;
    std::string pac;
    // Appends a number with its low byte first: 39 becomes the bytes 39, 0, 0, 0.
    auto putU32 = [&pac](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            pac += (char)((v >> (8 * i)) & 0xFF);
    };
    pac += (char)2;
    pac += (char)0;
    pac += (char)width;
    // The length of everything before the entry data: 3 bytes, this 4-byte number, and two index
    // entries of an 8-byte name plus two 4-byte numbers, 39 in all.
    putU32(3 + 4 + 2 * (width + 8));
    // The name is padded with zeros to the full width, and its upper case must still match _var.
    pac += std::string("_VAR").append(width - 4, '\0');
    putU32(0);
    putU32((uint32_t)var.size());
    pac += std::string("close").append(width - 5, '\0');
    // Offsets count from the end of the index, so the second entry starts at var.size(), right
    // behind the first.
    putU32((uint32_t)var.size());
    putU32((uint32_t)next.size());
    writeFile("srp.pac", pac + var + next);

    auto store = makeStore();
    store->loadNameLists();
    ASSERT_EQ(store->cgNames.count, 2);
    EXPECT_EQ(store->cgNames.indexOf("cg_b"), 1);
    EXPECT_EQ(store->sceneNames.count, 0);
    // A loose file wins over the archive.
    writeVar("[HSC]\nstart\n[END]\n");
    store->loadNameLists();
    // The loose file has no HCG section, and the archive's is not used to fill the gap: the
    // sources are not merged.
    EXPECT_EQ(store->cgNames.count, 0);
    EXPECT_EQ(store->sceneNames.count, 1);
}

TEST_F(NameListTest, SceneAndCgFlagsFollowTheirOwnLists)
{
    writeVar("[HCG]\ncg_a\ncg_b\ncg_c\n[HSC]\nstart\nch01\n[END]\n");
    auto store = makeStore();
    store->loadNameLists();

    EXPECT_EQ(store->isSceneSeen("ch01"), 0);
    EXPECT_EQ(store->setSceneSeen("CH01"), 1);
    EXPECT_EQ(store->getValue(6, 1), 1);
    EXPECT_EQ(store->isSceneSeen("ch01"), 1);
    EXPECT_EQ(store->isCgSeen("ch01"), 0);
    // Both lists have a place 1, yet marking the scene leaves the CG flag there alone.
    EXPECT_EQ(store->getValue(7, 1), 0);

    // A name of the other list is not found, and nothing changes.
    EXPECT_EQ(store->setSceneSeen("cg_a"), 0);
    EXPECT_EQ(store->setCgSeen("start"), 0);
    EXPECT_EQ(store->clearSceneSeen("nothing"), 0);
    EXPECT_EQ(store->getValue(6, 0), 0);
    EXPECT_EQ(store->getValue(7, 0), 0);

    EXPECT_EQ(store->clearSceneSeen("ch01"), 1);
    EXPECT_EQ(store->isSceneSeen("ch01"), 0);

    // Only the flags of listed names count.
    store->setValue(7, 3, 1);
    // Flag 3 lies past the three names at 0 to 2, so the result is 0 of 3. Below, 1 of 3 gives 33
    // and 2 of 3 gives 66, rounded down.
    EXPECT_EQ(store->cgCompletionPercent(), 0);
    store->setCgSeen("cg_b");
    EXPECT_EQ(store->cgCompletionPercent(), 33);
    store->setCgSeen("cg_a");
    EXPECT_EQ(store->cgCompletionPercent(), 66);
    store->setAllGalleryFlags();
    EXPECT_EQ(store->cgCompletionPercent(), 100);
    EXPECT_EQ(store->isSceneSeen("start"), 1);
    // Setting all flags reaches the last of the 2000 places, not just those with a name.
    EXPECT_EQ(store->getValue(6, 1999), 1);
    store->clearAllGalleryFlags();
    EXPECT_EQ(store->cgCompletionPercent(), 0);
    EXPECT_EQ(store->getValue(7, 1999), 0);
}

TEST_F(NameListTest, ClearKeepsTheListsAndFreeEmptiesThem)
{
    writeVar("[HCG]\ncg_a\n[HSC]\nstart\n[END]\n");
    auto store = makeStore();
    store->loadNameLists();
    store->setCgSeen("cg_a");
    store->clear();
    EXPECT_EQ(store->isCgSeen("cg_a"), 0);
    // The names survive clear(), so the flag can be set again without reloading.
    EXPECT_EQ(store->setCgSeen("cg_a"), 1);
    store->freeNameLists();
    EXPECT_EQ(store->cgNames.count, 0);
    EXPECT_EQ(store->sceneNames.count, 0);
    EXPECT_EQ(store->isCgSeen("cg_a"), 0);
    EXPECT_EQ(store->setSceneSeen("start"), 0);
}

TEST_F(NameListTest, WithoutListsTheGalleryFailsQuietly)
{
    auto store = makeStore();
    EXPECT_EQ(store->loadNameLists(), 1);
    EXPECT_EQ(store->setCgSeen("any"), 0);
    EXPECT_EQ(store->isSceneSeen("any"), 0);
    // With no names there is nothing to divide by, and the percentage must still come back as 0.
    EXPECT_EQ(store->cgCompletionPercent(), 0);
}

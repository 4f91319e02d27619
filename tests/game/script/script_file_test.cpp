/*
 * Checks the script holder from loading to saving. The tests build records, encode them with the
 * script tool's encoder, write the bytes to a temporary file and load that, so encoder and loader
 * must agree on the format. Loading fills the record table and sets the current frame, whose index
 * then drives reading, label jumps and the call stack. Many cases set the state to telling values
 * first, because a refused call must leave the held script, frame and stack as they were.
 */
#include "game/script/script_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/vorlinde-script/script_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The payload is taken byte for byte, without an added end. A plain literal stops at its first
// zero byte, so payloads containing zeros must be passed as a std::string with an explicit length,
// as in std::string("\x05\x00", 2).
ScriptToolRecord rec(uint16_t group, uint16_t code, const std::string& payload = "")
{
    return ScriptToolRecord{group, code, Bytes(payload.begin(), payload.end())};
}

ScriptToolRecord label(const std::string& name)
{
    // Group 0x10 with code 0 is the pair findLabel accepts, and the payload is the label's name.
    return rec(0x10, 0, name);
}

// A script of count text records, with labels put at the given places.
std::vector<ScriptToolRecord> scriptWithLabels(int count, const std::vector<std::pair<int, std::string>>& labels)
{
    std::vector<ScriptToolRecord> records(count, rec(0x00, 0, "text"));
    // A label replaces the text record at its place, so the count does not change. Places must lie
    // between 0 and count - 1, as the index is not checked.
    for (const auto& [at, name] : labels)
        records[at] = label(name);
    return records;
}

Bytes image(const std::vector<ScriptToolRecord>& records)
{
    Bytes bytes;
    // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
    // function that returns one.
    EXPECT_TRUE(encodeScript(records, bytes));
    return bytes;
}

class ScriptFileTest : public testing::Test {
protected:
    std::string writeFile(const Bytes& bytes)
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The number of files written so far keeps several files of one test apart, as in
        // ScriptFileTest_JumpToLabel_0.sct.
        std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                           std::to_string(files.size()) + ".sct";
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        std::filesystem::path path = std::filesystem::path(testing::TempDir()) / name;
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        // Remembered so that TearDown can delete it.
        files.push_back(path);
        return path.string();
    }

    int load(const std::vector<ScriptToolRecord>& records, const char* name = "s")
    {
        // Offset 0 and size 0: the script starts at the first byte and may read on to the end of
        // the file.
        return script.load(writeFile(image(records)).c_str(), 0, name, 0);
    }

    void TearDown() override
    {
        for (const auto& path : files)
            std::filesystem::remove(path);
    }

    std::vector<std::filesystem::path> files;
    // A new fixture object is built for each test, so this starts out freshly constructed every
    // time.
    ScriptFile script;
};

TEST_F(ScriptFileTest, ConstructionSetsRunRequestAndPresetsOnly)
{
    EXPECT_EQ(script.runRequest, 1u);
    EXPECT_EQ(script.recordCount, 0);
    EXPECT_EQ(script.depth, 0u);
    // Presets 1 and 2 stand 200 to the left and right of the others, which are at the origin.
    const int expected[10][2] = {{0, 0}, {-200, 0}, {200, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(script.positionPresets[i].x, expected[i][0]) << i;
        EXPECT_EQ(script.positionPresets[i].y, expected[i][1]) << i;
    }
}

TEST_F(ScriptFileTest, LoadDecodesEveryRecordAtTheArchiveOffset)
{
    // Zero bytes inside the payload show that it is copied by length and not as text.
    Bytes payload = {0x00, 0x01, 0x7F, 0x80, 0xFF, 'a', 0x00, 'b'};
    std::vector<ScriptToolRecord> records = {rec(0x50, 20, std::string("\x05\x00", 2)),
                                             ScriptToolRecord{0x20, 510, payload}, label("L")};
    Bytes bytes(37, 0xEE);  // whatever precedes the entry in its archive
    Bytes entry = image(records);
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    bytes.insert(bytes.end(), 50, 0xDD);  // and whatever follows it
    // A leftover position, which a successful load must set back to 0.
    script.frame.index = 7;

    ASSERT_EQ(script.load(writeFile(bytes).c_str(), 37, "chapter1", 0), 1);
    EXPECT_EQ(script.recordCount, 3);
    EXPECT_STREQ(script.frame.name, "chapter1");
    EXPECT_EQ(script.frame.index, 0);

    ScriptRecord out;
    // Filled with a pattern so that the zeros checked after the payload must have been written by
    // recordAt.
    std::memset(&out, 0xAB, sizeof(out));
    ASSERT_EQ(script.recordAt(1, &out), 1);
    // The length covers the payload and 4 more bytes: 8 + 4 = 12.
    EXPECT_EQ(out.length, payload.size() + 4);
    EXPECT_EQ(out.group, 0x20);
    EXPECT_EQ(out.code, 510);
    EXPECT_EQ(Bytes(out.payload, out.payload + payload.size()), payload);
    for (size_t i = payload.size(); i < sizeof(out.payload); ++i)
        ASSERT_EQ(out.payload[i], 0) << i;
}

TEST_F(ScriptFileTest, AnEntryInAnArchiveEndsWithItsOwnSize)
{
    // The first entry's count claims two records but it holds one; the next
    // entry's bytes would make the second.
    Bytes cut = image({rec(0x00, 0, "one"), rec(0x00, 0, "two")});
    const Bytes whole = image({rec(0x40, 3)});
    const Bytes second = image({rec(0x00, 0, "two")});
    // An image is a 4-byte count followed by its records, so second.size() - 4 is the size of the
    // "two" record. Cutting that much leaves a count of 2 with one record behind it.
    cut.resize(cut.size() - (second.size() - 4));
    Bytes archive(11 + cut.size(), 0xEE);
    std::copy(cut.begin(), cut.end(), archive.begin() + 11);
    const Bytes next(second.begin() + 4, second.end());
    // The next entry's record goes exactly where the missing one stood, without its own count, so
    // reading past the entry would find a well-formed script.
    archive.insert(archive.end(), next.begin(), next.end());
    const std::string path = writeFile(archive);

    EXPECT_EQ(script.load(path.c_str(), 11, "cut", (uint32_t)cut.size()), 0);
    EXPECT_EQ(script.load(path.c_str(), 11, "cut", 0), 1) << "the same bytes read on to the file's end";
    // From offset 11 the file has archive.size() - 11 bytes left, so this size asks for one byte
    // too many.
    EXPECT_EQ(script.load(path.c_str(), 11, "long", (uint32_t)(archive.size() - 10)), 0)
        << "an entry reaching past the file";
    const std::string alone = writeFile(whole);
    EXPECT_EQ(script.load(alone.c_str(), 0, "whole", (uint32_t)whole.size()), 1);
}

TEST_F(ScriptFileTest, RecordOfLengthFourHasAnEmptyPayload)
{
    // 4096 bytes is the largest payload accepted, giving a length of 4100. A record without
    // payload comes next to show what remains of it in a reused output.
    ASSERT_EQ(load({rec(0x00, 7, std::string(4096, 'x')), rec(0x40, 3)}), 1);
    ScriptRecord out;
    ASSERT_EQ(script.recordAt(0, &out), 1);
    EXPECT_EQ(out.length, 4100u);
    EXPECT_EQ(out.payload[4095], 'x');
    ASSERT_EQ(script.recordAt(1, &out), 1);  // over the full one: all of it cleared
    EXPECT_EQ(out.length, 4u);
    EXPECT_EQ(out.group, 0x40);
    EXPECT_EQ(out.code, 3);
    for (uint8_t b : out.payload)
        ASSERT_EQ(b, 0);
}

TEST_F(ScriptFileTest, ScriptNumberComesFromTheFirstNumberRecord)
{
    struct Case {
        const char* what;
        std::vector<ScriptToolRecord> records;
        int32_t expected;
    };
    // The number is read low byte first, and a missing second byte counts as zero: 0x34, 0x12
    // gives 0x1234 and a lone 0x09 gives 9. Group 0x50 and code 20 must both match; otherwise the
    // load keeps the number already in the frame.
    const Case cases[] = {
        {"first of two", {rec(0x00, 0, "a"), rec(0x50, 20, std::string("\x2A\x00", 2)), rec(0x50, 20, "\x07")}, 42},
        {"both bytes", {rec(0x50, 20, "\x34\x12")}, 0x1234},
        {"one-byte payload", {rec(0x50, 20, "\x09")}, 9},
        {"other code of the group", {rec(0x50, 21, "\x2A"), rec(0x40, 20, "\x2B")}, 77},
    };
    for (const Case& c : cases) {
        script.frame.scriptNumber = 77;  // what the previous script left
        ASSERT_EQ(load(c.records), 1) << c.what;
        EXPECT_EQ(script.frame.scriptNumber, c.expected) << c.what;
    }
}

TEST_F(ScriptFileTest, FaultyFileIsRefusedAndTheHeldScriptStays)
{
    Bytes good = image({rec(0x00, 0, "abc"), rec(0x10, 0, "L")});
    // Rewrites the length of the first record, which follows the 4-byte count, low byte first.
    auto withLength = [&](uint16_t length) {
        Bytes bytes = good;
        bytes[4] = (uint8_t)length;
        bytes[5] = (uint8_t)(length >> 8);
        return bytes;
    };
    auto withCount = [&](uint32_t count) {
        Bytes bytes = good;
        for (int k = 0; k < 4; ++k)
            bytes[k] = (uint8_t)(count >> (8 * k));
        return bytes;
    };
    // The encoder accepts this payload, so it is the loader that has to refuse it.
    Bytes oversized = image({ScriptToolRecord{0x00, 0, Bytes(5000, 'x')}});
    Bytes countPastTheRecords = withCount(3);
    // Seven more bytes, so that the third record is not simply absent: it starts with a length of
    // 16 but has five bytes left behind it.
    countPastTheRecords.insert(countPastTheRecords.end(), {0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"count cut", Bytes(good.begin(), good.begin() + 3)},
        {"record cut in its length", Bytes(good.begin(), good.begin() + 5)},
        {"record cut in its payload", Bytes(good.begin(), good.end() - 1)},
        {"length below 4", withLength(3)},
        {"length 0", withLength(0)},
        {"payload above 4096", oversized},
        {"count larger than the file holds", withCount(3)},
        {"huge count", withCount(0xFFFFFFFFu)},
        {"count past the last record", countPastTheRecords},
        {"no records", withCount(0)},
    };

    ASSERT_EQ(load({rec(0x50, 20, "\x05"), rec(0x00, 0, "kept")}, "held"), 1);
    // Values other than 0, so that a reset during a refused load would show. The cases run one
    // after another on the same held script.
    script.frame.index = 1;
    script.frame.resumeIndex = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(script.load(writeFile(c.bytes).c_str(), 0, "bad", 0), 0) << c.what;
        EXPECT_EQ(script.recordCount, 2) << c.what;
        EXPECT_STREQ(script.frame.name, "held") << c.what;
        EXPECT_EQ(script.frame.index, 1) << c.what;
        EXPECT_EQ(script.frame.scriptNumber, 5) << c.what;
        ScriptRecord out;
        ASSERT_EQ(script.recordAt(1, &out), 1) << c.what;
        EXPECT_STREQ((const char*)out.payload, "kept") << c.what;
    }
}

TEST_F(ScriptFileTest, LoadRefusesMissingArgumentsAndFiles)
{
    std::string path = writeFile(image({rec(0x00, 0, "a")}));
    // The frame's name field has 128 bytes including the ending zero. This name is one byte too
    // long, and the 127 bytes of substr(1) just fit.
    std::string longName(128, 'n');
    EXPECT_EQ(script.load(nullptr, 0, "a", 0), 0);
    EXPECT_EQ(script.load("", 0, "a", 0), 0);
    EXPECT_EQ(script.load(path.c_str(), 0, nullptr, 0), 0);
    EXPECT_EQ(script.load(path.c_str(), 0, "", 0), 0);
    EXPECT_EQ(script.load(path.c_str(), 0, longName.c_str(), 0), 0);  // would not fit the frame
    EXPECT_EQ(script.load(path.c_str(), -1, "a", 0), 0);
    EXPECT_EQ(script.load(path.c_str(), 1000, "a", 0), 0);  // offset past the end
    EXPECT_EQ(script.load((path + ".none").c_str(), 0, "a", 0), 0);
    EXPECT_EQ(script.recordCount, 0);
    EXPECT_EQ(script.load(path.c_str(), 0, longName.substr(1).c_str(), 0), 1);  // 127 bytes fit
    EXPECT_EQ(std::string(script.frame.name), longName.substr(1));
}

TEST_F(ScriptFileTest, LoadKeepsTheCallStack)
{
    ASSERT_EQ(load({rec(0x00, 0, "a")}, "first"), 1);
    script.frame.index = 1;
    // The push copies the caller's frame onto the stack. The load that follows replaces the
    // current frame but must leave that copy in place, or the caller could not be returned to.
    ASSERT_EQ(script.pushFrame(), 1);
    ASSERT_EQ(load({rec(0x00, 0, "b")}, "second"), 1);
    EXPECT_EQ(script.depth, 1u);
    EXPECT_STREQ(script.callStack[0].name, "first");
    EXPECT_STREQ(script.frame.name, "second");
}

TEST_F(ScriptFileTest, RecordAtOutsideTheRecordsLeavesTheOutputAlone)
{
    ScriptRecord out;
    std::memset(&out, 0xAB, sizeof(out));
    EXPECT_EQ(script.recordAt(0, &out), 0);  // nothing loaded
    ASSERT_EQ(load({rec(0x00, 0, "a"), rec(0x00, 1, "b")}), 1);
    // With two records, 2 is the first index past the end. The negative ones check the lower bound
    // as well.
    for (int index : {-1, 2, 1000, INT32_MIN}) {
        EXPECT_EQ(script.recordAt(index, &out), 0) << index;
        EXPECT_EQ(out.length, 0xABABABABu) << index;
    }
}

TEST_F(ScriptFileTest, ReadRecordAdvancesPastTheEnd)
{
    ASSERT_EQ(load({rec(0x00, 0, "a"), rec(0x00, 1, "b"), rec(0x00, 2, "c")}), 1);
    ScriptRecord out;
    script.frame.index = 2;
    EXPECT_EQ(script.readRecord(&out, 0), 1);
    // With 0 as the second argument the record is read and the index stays put.
    EXPECT_EQ(script.frame.index, 2);
    EXPECT_EQ(script.readRecord(&out, 1), 1);
    EXPECT_EQ(out.code, 2);
    EXPECT_EQ(script.frame.index, 3);
    EXPECT_EQ(script.readRecord(&out, 1), 0);
    // A failed read still advances, from 3 to 4, so the index can lie beyond the record count and
    // code using it must allow for that.
    EXPECT_EQ(script.frame.index, 4);
    script.frame.index = INT32_MAX;  // as a damaged save could leave it
    EXPECT_EQ(script.readRecord(&out, 1), 0);
    // Adding one here would overflow a signed integer, so the index stays where it is.
    EXPECT_EQ(script.frame.index, INT32_MAX);
}

TEST_F(ScriptFileTest, FindLabelTakesTheFirstCursorToMeetOne)
{
    struct Case {
        const char* what;
        int count;
        std::vector<std::pair<int, std::string>> labels;
        int32_t index;
        const char* name;
        int expected;
    };
    // The search moves several cursors in turn: up from record 0, down from the last record, and
    // backward and forward from the current index. The nearest meeting wins, not the lowest
    // record. With 20 records, index 10 and labels at 2 and 18, the cursor from record 19 reaches
    // 18 after one step, before the one from record 0 gets to 2. An index outside the script
    // leaves the cursors from both ends to find the label.
    const Case cases[] = {
        {"forward from the position beats record 0", 20, {{3, "a"}, {12, "a"}}, 10, "a", 12},
        {"record 0 first in the first step", 20, {{0, "a"}, {9, "a"}}, 10, "a", 0},
        {"backward before forward in one step", 20, {{5, "a"}, {15, "a"}}, 10, "a", 5},
        {"from the last record", 20, {{2, "a"}, {18, "a"}}, 10, "a", 18},
        {"at the position itself", 20, {{10, "a"}}, 10, "a", 10},
        {"position outside the script", 20, {{7, "a"}}, 500, "a", 7},
        {"negative position", 20, {{7, "a"}}, -3, "a", 7},
        {"other names skipped", 20, {{11, "b"}, {4, "a"}}, 10, "a", 4},
        {"case counts", 20, {{4, "A"}}, 10, "a", -1},
        {"no prefix match", 20, {{4, "ab"}}, 10, "a", -1},
        {"no longer match", 20, {{4, "a"}}, 10, "ab", -1},
        {"name ends at a zero byte", 20, {{4, std::string("a\0zz", 4)}}, 10, "a", 4},
        {"empty label matches the empty name", 5, {{3, ""}}, 0, "", 3},
        {"Shift-JIS name", 5, {{2, "開始"}}, 0, "開始", 2},
        {"single record", 1, {{0, "a"}}, 0, "a", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(scriptWithLabels(c.count, c.labels)), 1) << c.what;
        // Set after the load, which puts the index back to 0.
        script.frame.index = c.index;
        EXPECT_EQ(script.findLabel(c.name), c.expected) << c.what;
    }
}

TEST_F(ScriptFileTest, FindLabelNeedsALabelRecord)
{
    EXPECT_EQ(script.findLabel("a"), -1);  // nothing loaded
    // Near misses: the right name with a wrong group, a wrong code, or both parts different from a
    // label's in turn.
    ASSERT_EQ(load({rec(0x00, 0, "a"), rec(0x10, 1, "a"), rec(0x11, 0, "a")}), 1);
    EXPECT_EQ(script.findLabel("a"), -1);
}

TEST_F(ScriptFileTest, JumpToLabel)
{
    ASSERT_EQ(load(scriptWithLabels(6, {{1, ""}, {4, "here"}})), 1);
    script.frame.index = 2;
    EXPECT_EQ(script.jumpToLabel(""), 0);  // even though a label with no name exists
    EXPECT_EQ(script.jumpToLabel(nullptr), 0);
    EXPECT_EQ(script.jumpToLabel("there"), 0);
    // The three refused jumps leave the index where it was.
    EXPECT_EQ(script.frame.index, 2);
    EXPECT_EQ(script.jumpToLabel("here"), 1);
    EXPECT_EQ(script.frame.index, 4);  // the label record runs next
}

TEST_F(ScriptFileTest, CallStackHoldsTwentyFrames)
{
    ScriptFrame out;
    EXPECT_EQ(script.peekFrame(&out), 0);
    EXPECT_EQ(script.popFrame(), 0);
    // The 21st push, with k = 20, finds the stack full and is refused. The stack then holds s0 to
    // s19, while the current frame is still s20.
    for (int k = 0; k < 21; ++k) {
        std::snprintf(script.frame.name, sizeof(script.frame.name), "s%d", k);
        script.frame.index = k;
        script.frame.resumeIndex = 100 + k;
        script.frame.scriptNumber = 200 + k;
        EXPECT_EQ(script.pushFrame(), k < 20 ? 1 : 0) << k;
    }
    EXPECT_EQ(script.depth, 20u);
    ASSERT_EQ(script.peekFrame(&out), 1);
    EXPECT_STREQ(out.name, "s19");
    // Peeking copies the top frame without removing it.
    EXPECT_EQ(script.depth, 20u);
    // Frames come back last in, first out, with name, index, resume index and script number
    // intact.
    for (int k = 19; k >= 0; --k) {
        ASSERT_EQ(script.popFrame(), 1);
        EXPECT_EQ(std::string(script.frame.name), std::string("s").append(std::to_string(k)));
        EXPECT_EQ(script.frame.index, k);
        EXPECT_EQ(script.frame.resumeIndex, 100 + k);
        EXPECT_EQ(script.frame.scriptNumber, 200 + k);
    }
    EXPECT_EQ(script.popFrame(), 0);
    EXPECT_EQ(script.depth, 0u);
}

TEST_F(ScriptFileTest, UnloadAndReset)
{
    ASSERT_EQ(load({rec(0x00, 0, "a")}, "one"), 1);
    script.frame.index = 1;
    script.pushFrame();
    script.pageAlreadyRead = 1;
    script.choiceGrids[9].next = 4;
    // Construction sets this to 1, so a 0 that survives the reset shows that the object was not
    // simply built anew.
    script.runRequest = 0;

    script.unload(0);  // the position stays for the next load
    EXPECT_EQ(script.recordCount, 0);
    EXPECT_STREQ(script.frame.name, "one");
    EXPECT_EQ(script.depth, 1u);
    // The reset depends on records being held. To clear the position after unload(0), a script
    // must be loaded again first, as below.
    script.unload(1);  // nothing held: not even the reset happens
    EXPECT_EQ(script.depth, 1u);

    ASSERT_EQ(load({rec(0x00, 0, "a")}, "two"), 1);
    script.unload(1);
    EXPECT_EQ(script.frame.name[0], 0);
    EXPECT_EQ(script.depth, 0u);
    EXPECT_EQ(script.callStack[0].name[0], 0);
    EXPECT_EQ(script.pageAlreadyRead, 0u);
    EXPECT_EQ(script.choiceGrids[9].next, 0);
    EXPECT_EQ(script.runRequest, 0u);  // the run request and the presets stay
    EXPECT_EQ(script.positionPresets[1].x, -200);
}

TEST_F(ScriptFileTest, SavedLayoutRoundTrip)
{
    // A frame takes 140 bytes: 128 for the name and three 4-byte numbers. The block is the current
    // frame, a 4-byte depth and 20 stack frames: 140 + 4 + 20 * 140 = 2944.
    ASSERT_EQ(ScriptFile::savedSize, 2944);
    std::strcpy(script.frame.name, "base");
    script.frame.index = 3;
    script.pushFrame();
    std::strcpy(script.frame.name, "called");
    // Four different bytes reveal the byte order: they are stored as 04 03 02 01. The resume index
    // -2 becomes FE FF FF FF.
    script.frame.index = 0x01020304;
    script.frame.resumeIndex = -2;
    script.frame.scriptNumber = 42;
    script.pushFrame();
    // The pop lowers the depth to 1 but does not wipe the entry. The saved block covers all 20
    // entries whatever the depth, so this one is expected at 144 + 140.
    script.popFrame();  // entry 1 stays behind as it stood

    // The filler would show through wherever writeSaved skipped a byte; the last byte, 2943, is
    // checked for this below.
    Bytes saved(ScriptFile::savedSize, 0xCC);
    script.writeSaved(saved.data());
    EXPECT_STREQ((const char*)saved.data(), "called");
    EXPECT_EQ(Bytes(saved.begin() + 128, saved.begin() + 140),
              Bytes({0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 42, 0, 0, 0}));
    EXPECT_EQ(Bytes(saved.begin() + 140, saved.begin() + 144), Bytes({1, 0, 0, 0}));
    EXPECT_STREQ((const char*)saved.data() + 144, "base");
    EXPECT_EQ(saved[144 + 128], 3);
    EXPECT_STREQ((const char*)saved.data() + 144 + 140, "called");
    EXPECT_EQ(saved[2943], 0);

    ScriptFile restored;
    ASSERT_EQ(restored.readSaved(saved.data()), 1);
    EXPECT_EQ(restored.depth, 1u);
    Bytes again(ScriptFile::savedSize);
    restored.writeSaved(again.data());
    // Comparing whole blocks also covers the entry above the depth, which readSaved must therefore
    // restore.
    EXPECT_EQ(again, saved);
    ASSERT_EQ(restored.popFrame(), 1);
    EXPECT_STREQ(restored.frame.name, "base");
}

TEST_F(ScriptFileTest, DamagedSavedBlocksChangeNothing)
{
    Bytes good(ScriptFile::savedSize);
    std::strcpy(script.frame.name, "saved");
    script.pushFrame();
    script.writeSaved(good.data());

    struct Case {
        const char* what;
        size_t offset;
        Bytes patch;
    };
    // The depth is at byte 140 and may be at most 20. A run of 128 'x' leaves a name without its
    // ending zero. The last case damages stack entry 19, far above the saved depth of 1, so unused
    // entries are checked as well.
    const Case cases[] = {
        {"depth 21", 140, {21, 0, 0, 0}},
        {"depth far too large", 140, {0, 0, 0, 0x80}},
        {"frame name without its end", 0, Bytes(128, 'x')},
        {"stack name without its end", 144 + 19 * 140, Bytes(128, 'x')},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + (long)c.offset);
        ScriptFile target;
        std::strcpy(target.frame.name, "mine");
        EXPECT_EQ(target.readSaved(bytes.data()), 0) << c.what;
        EXPECT_STREQ(target.frame.name, "mine") << c.what;
        EXPECT_EQ(target.depth, 0u) << c.what;
        // The good block holds "saved" in entry 0. An empty name here means that nothing was
        // copied before the damage was noticed.
        EXPECT_EQ(target.callStack[0].name[0], 0) << c.what;
    }
}

}  // namespace

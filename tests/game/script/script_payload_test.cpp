/*
 * Checks the helpers that read numbers and texts out of a record's payload. The tests build a
 * record in memory, without a script file, and read it at offsets inside, at the end of and beyond
 * its data. Reads out of range give zero or an empty text.
 */
#include "game/script/script_payload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The payload must fit the record's 4096-byte buffer, since the copy is not checked. The length
// counts 4 bytes more than the payload.
ScriptRecord recordWith(const std::string& payload)
{
    ScriptRecord record;
    std::memset(&record, 0, sizeof(record));
    record.length = (uint32_t)payload.size() + 4;
    std::memcpy(record.payload, payload.data(), payload.size());
    return record;
}

TEST(ScriptPayloadTest, IntegersAreLittleEndianAndZeroPastThePayload)
{
    const ScriptRecord record = recordWith(std::string("\x34\x12\xFE\xFF\x78\x56\x34\x12", 8));
    EXPECT_EQ(payloadU16(record, 0), 0x1234);
    EXPECT_EQ(payloadS16(record, 2), -2);
    EXPECT_EQ(payloadU32(record, 4), 0x12345678u);
    EXPECT_EQ(payloadU16(record, 4095), 0);  // half outside the buffer
    EXPECT_EQ(payloadU32(record, 100000), 0u);
}

TEST(ScriptPayloadTest, TextsEndAtZeroOrThePayloadAndAreCutBetweenCharacters)
{
    struct Case {
        std::string payload;
        size_t offset;
        size_t outputSize;
        std::string expected;
    };
    // "あい" is two double-byte characters in Shift-JIS.
    const Case cases[] = {
        {std::string("ab\0cd", 5), 0, 64, "ab"},
        {"xyname", 2, 64, "name"},
        {"abc", 3, 64, ""},
        {"abc", 9, 64, ""},
        {"\x82\xA0\x82\xA2", 0, 4, "\x82\xA0"},  // the second character does not fit whole
        {"\x82\xA0\x82\xA2", 0, 5, "\x82\xA0\x82\xA2"},
        {"abcdef", 0, 4, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const ScriptRecord record = recordWith(c.payload);
        char output[64];
        // The filler makes the comparison fail unless payloadText writes the ending zero itself.
        std::memset(output, 'z', sizeof(output));
        EXPECT_EQ(payloadText(record, c.offset, output, c.outputSize), c.expected.size());
        EXPECT_EQ(std::string(output), c.expected);
    }
}

TEST(ScriptPayloadTest, ALengthFieldBeyondTheBufferReadsOnlyTheBuffer)
{
    ScriptRecord record = recordWith("");
    std::memset(record.payload, 'a', sizeof(record.payload));
    // Claims 59996 payload bytes. With no zero in the buffer and a larger output, the buffer's own
    // size must stop the read.
    record.length = 60000;
    static char output[8192];
    EXPECT_EQ(payloadText(record, 0, output, sizeof(output)), sizeof(record.payload));
}

}  // namespace

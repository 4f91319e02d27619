/*
 * Tests the script tool's two layers: the text form, compiled to records and disassembled back,
 * and the binary image those records are encoded into. Text tests go through compileOk when no
 * error is expected and call compileScriptText directly when errors are the point. Both directions
 * are compared record by record, so what one writes the other must read back unchanged. Codec
 * tests also pin down the image's byte layout and the limits at which encoding or decoding
 * refuses.
 */
#include "tools/vorlinde-script/script_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/script/script_scramble.h"
#include "tools/vorlinde-script/script_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Turns each compile error into a test failure without stopping, and still returns whatever
// records came back.
std::vector<ScriptToolRecord> compileOk(const std::string& text)
{
    std::vector<ScriptToolRecord> records;
    std::vector<ScriptTextError> errors;
    compileScriptText(text, records, errors);
    for (const ScriptTextError& error : errors)
        ADD_FAILURE() << text << "\nline " << error.line << ": " << error.message;
    return records;
}

TEST(ScriptText, FieldsAreLaidOutInOrder)
{
    struct Case {
        const char* line;
        uint16_t group;
        uint16_t code;
        Bytes payload;
    };
    const Case cases[] = {
        {"0x50 20 u16:0x2A", 0x50, 20, {0x2A, 0x00}},
        {"80 20 u16:42", 0x50, 20, {0x2A, 0x00}},
        {"0x10 4 u8:2 u8:1 u8:0 u16:5 u16:3 u8:1 str:\"L\"", 0x10, 4, {2, 1, 0, 5, 0, 3, 0, 1, 'L'}},
        {"0x20 102 u16:1 u8:9 i16:-200 u32:-1", 0x20, 102, {1, 0, 9, 0x38, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"0x20 4 u16:65535 i8:-128 u8:255", 0x20, 4, {0xFF, 0xFF, 0x80, 0xFF}},
        {"0 0 str:\"テキスト\"", 0, 0, {0x83, 0x65, 0x83, 0x4C, 0x83, 0x58, 0x83, 0x67}},
        {"0 2 str:\"ｱ,a b#c\"", 0, 2, {0xB1, ',', 'a', ' ', 'b', '#', 'c'}},
        {"0 0 str:\"\\\"q\\\" \\\\ \\n \\x00\\xfF\"", 0, 0, {'"', 'q', '"', ' ', '\\', ' ', '\\', 'n', ' ', 0x00, 0xFF}},
        {"0 0 str:\"\"", 0, 0, {}},
        {"0x30 200 bytes:0a0B0c u8:1 bytes:", 0x30, 200, {0x0A, 0x0B, 0x0C, 1}},
        {"  0x40 3   # no payload", 0x40, 3, {}},
        {"label 開始", 0x10, 0, {0x8A, 0x4A, 0x8E, 0x6E}},
        {"label str:x", 0x10, 0, {'s', 't', 'r', ':', 'x'}},
    };
    for (const Case& c : cases) {
        std::vector<ScriptToolRecord> records = compileOk(c.line);
        // Must stop here on a wrong count, since records[0] is read next.
        ASSERT_EQ(records.size(), 1u) << c.line;
        EXPECT_EQ(records[0].group, c.group) << c.line;
        EXPECT_EQ(records[0].code, c.code) << c.line;
        EXPECT_EQ(records[0].payload, c.payload) << c.line;
    }
}

TEST(ScriptText, CommentsAndBlankLinesMakeNoRecords)
{
    // The text starts with a UTF-8 byte order mark and mixes both line endings. The label's
    // payload is just "a", so neither the space nor the comment after it is kept.
    std::vector<ScriptToolRecord> records =
        compileOk("\xEF\xBB\xBF# head\n\n   \t\r\n0x50 20 u16:1\r\nlabel a # after\n# end");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].group, 0x50);
    EXPECT_EQ(records[1].payload, Bytes({'a'}));
}

TEST(ScriptText, FaultyLinesAreReportedWithTheirNumbers)
{
    struct Case {
        const char* line;
        const char* says;
    };
    // Numbers lie just outside their type, such as 256 and -129 for u8. The second member is a
    // fragment of the expected message, so the wording around it may change.
    const Case cases[] = {
        {"0 0 u8:256", "fits u8"},
        {"0 0 u8:-129", "fits u8"},
        {"0 0 u16:65536", "fits u16"},
        {"0 0 u32:0x100000000", "fits u32"},
        {"0 0 u8:1x", "fits u8"},
        {"0 0 f32:1", "unknown field type"},
        {"0 0 5", "type:value"},
        {"0 0 bytes:abc", "hexadecimal"},
        {"0 0 bytes:zz", "hexadecimal"},
        {"0 0 str:\"open", "unterminated quote"},
        {"0 0 str:plain", "str:\""},
        {"0 0 str:\"a\"\"b\"", "stray quote"},
        {"0 0 str:\"\\x4\"", "two hexadecimal digits"},
        {"0 0 str:\"😀\"", "CP932"},
        {"0 0 str:\"\xFF\"", "UTF-8"},
        {"0x10000 0", "group and code"},
        {"0 -1", "group and code"},
        {"0x20", "group and code"},
        {"text 0", "group and code"},
        {"label", "label NAME"},
        {"label two words", "label NAME"},
        {"label \"q\"", "label NAME"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptToolRecord> records;
        std::vector<ScriptTextError> errors;
        // The faulty line is the third, after a record and a comment, which shows that comment
        // lines are counted. A good label follows, and exactly one error means the fault does not
        // spill over to it.
        compileScriptText(std::string("0x50 20 u16:1\n# note\n") + c.line + "\nlabel fine\n", records, errors);
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].line, 3) << c.line;
        EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << c.line << ": " << errors[0].message;
    }
}

TEST(ScriptText, PayloadSizeIsLimitedAndEveryFaultIsReported)
{
    // Two hexadecimal digits make a byte, so this is the largest payload accepted, 4096 bytes.
    std::string full = "0 0 bytes:" + std::string(2 * 4096, 'a');
    EXPECT_EQ(compileOk(full)[0].payload.size(), 4096u);

    std::vector<ScriptToolRecord> records;
    std::vector<ScriptTextError> errors;
    // 4095 bytes and a two-byte field make 4097, one too many. The bad label on the next line must
    // be reported as well, so compiling goes on after a fault.
    compileScriptText("label a\n0 0 bytes:" + std::string(2 * 4095, 'a') + " u16:1\nlabel b c\n", records, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_NE(errors[0].message.find("4097 bytes"), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[1].line, 3);

    // The assignment yields errors itself, so the vector is emptied and then passed on in one
    // step.
    compileScriptText("# nothing here\n", records, errors = {});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("no records"), std::string::npos);
}

TEST(ScriptText, DisassemblyCompilesBackToTheSameRecords)
{
    // Copies by length, so zero bytes inside the string are kept.
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // Many of these do not fit the plain text form: a label with a space or a quote, an empty
    // label, text with a zero byte or half a character, a payload shorter than its layout, an
    // unknown group. The disassembler has to fall back to a form that keeps their bytes.
    const std::vector<ScriptToolRecord> records = {
        {0x50, 20, {0x2A, 0x00}},
        {0x10, 0, text("start")},
        {0x10, 0, text("two words")},
        {0x10, 0, {}},
        {0x10, 0, text("a\"b#")},
        {0x00, 2, text("\x89\xd4\x8e\x71,\x82\xb1\\n\\x\\\\,v01\\")},  // Shift-JIS with backslashes
        {0x00, 0, text(std::string("ab\0cd", 5))},  // text, then what follows its end
        {0x00, 0, {0x81}},  // a lead byte alone
        {0x00, 0, {0xEE, 0xEF}},  // a character whose text form comes back as other bytes
        {0x00, 0, {0x09, 0x7F, '"'}},
        {0x20, 102, {1, 0, 3, 0x38, 0xFF, 0xC8, 0x00, 0, 0, 0, 0, 0xF4, 0x01, 'c'}},
        {0x20, 12, {1, 0, 0}},  // shorter than its layout
        {0x40, 70, {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0, 0x10, 0, 'x'}},
        {0x10, 51, {16, 0, 1, 2, 3}},
        {0x7777, 65535, {0x00, 0x01}},
    };
    std::string disassembly = disassembleScript(records);
    std::vector<ScriptToolRecord> back = compileOk(disassembly);
    ASSERT_EQ(back.size(), records.size()) << disassembly;
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(back[i].group, records[i].group) << i;
        EXPECT_EQ(back[i].code, records[i].code) << i;
        EXPECT_EQ(back[i].payload, records[i].payload) << i << "\n" << disassembly;
    }
    // Disassembling the compiled records again gives the same text, so the text form is stable
    // too.
    EXPECT_EQ(disassembleScript(back), disassembly);
}

TEST(ScriptText, DisassemblyShowsKnownFieldsByType)
{
    // The last record's fields take 2 + 1 + 4 x 2 + 2 = 13 bytes, and the fourteenth is left as
    // text. 38 FF reads as -200 because that field is signed; F4 01 is 500.
    const std::vector<ScriptToolRecord> records = {
        {0x50, 20, {0x2A, 0x00}},
        {0x10, 0, {'s'}},
        {0x00, 2, {0x89, 0xd4, ',', 'v'}},
        {0x20, 102, {1, 0, 3, 0x38, 0xFF, 0xC8, 0x00, 0, 0, 0, 0, 0xF4, 0x01, 'c'}},
    };
    EXPECT_EQ(disassembleScript(records),
              "# 4 records\n"
              "0x50 20 u16:42\n"
              "label s\n"
              "0x00 2 str:\"花,v\"\n"
              "0x20 102 u16:1 u8:3 i16:-200 i16:200 i16:0 i16:0 u16:500 str:\"c\"\n");
}

TEST(ScriptCodec, PayloadsAreStoredRotatedAndDecodeBack)
{
    std::vector<ScriptToolRecord> records = {{0x50, 20, {0x01, 0x80, 0x00, 0xFF}}, {0x10, 3, {}}};
    Bytes image;
    ASSERT_TRUE(encodeScript(records, image));
    // A four-byte count, then six bytes of header per record and its payload: 4 + (6 + 4) + (6 +
    // 0).
    ASSERT_EQ(image.size(), 4u + 10u + 6u);
    // The length field counts group, code and payload but not itself, hence 8 for four payload
    // bytes.
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 10), Bytes({2, 0, 0, 0, 8, 0, 0x50, 0, 20, 0}));
    Bytes stored(image.begin() + 10, image.begin() + 14);
    EXPECT_NE(stored, records[0].payload);
    // Rotating a zero byte leaves it zero, so this one is stored unchanged.
    EXPECT_EQ(stored[2], 0x00);
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(unscrambleScriptByte(scrambleScriptByte((uint8_t)b)), b);

    std::vector<ScriptToolRecord> back;
    size_t used = 0;
    std::string error;
    // One extra byte after the script must be left alone, and used must stop just before it.
    image.push_back(0xEE);  // what follows an archive entry
    ASSERT_TRUE(decodeScript(image, back, used, error)) << error;
    EXPECT_EQ(used, image.size() - 1);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].payload, records[0].payload);
    EXPECT_EQ(back[1].code, 3);
}

TEST(ScriptCodec, DecodeRefusesFaultyImages)
{
    Bytes good;
    ASSERT_TRUE(encodeScript({{0, 0, {'a', 'b'}}, {0x10, 0, {'L'}}}, good));
    // Overwrites bytes in a copy of the good image: offset 0 holds the record count, offset 4 the
    // first record's length.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + (long)at);
        return b;
    };
    // The encoder accepts 4097 bytes; the 4096 limit is enforced on decoding.
    Bytes oversized;
    ASSERT_TRUE(encodeScript({{0, 0, Bytes(4097, 1)}}, oversized));
    const std::pair<const char*, Bytes> cases[] = {
        {"count cut", Bytes(good.begin(), good.begin() + 3)},
        {"record cut", Bytes(good.begin(), good.end() - 1)},
        {"length below 4", patched(4, {3, 0})},
        {"count above the records", patched(0, {3, 0, 0, 0})},
        {"no records", patched(0, {0, 0, 0, 0})},
        {"payload above 4096", oversized},
    };
    for (const auto& [what, bytes] : cases) {
        std::vector<ScriptToolRecord> records;
        size_t used = 0;
        std::string error;
        EXPECT_FALSE(decodeScript(bytes, records, used, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    // 0xFFFC bytes and the four of group and code make 0x10000, one more than 16 bits can hold.
    Bytes unused;
    EXPECT_FALSE(encodeScript({{0, 0, Bytes(0xFFFC, 0)}}, unused));  // beyond the length field
}

}  // namespace

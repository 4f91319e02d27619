/*
 * Converts between the readable script text and records, in both directions. Compiling goes line
 * by line: a line is split into tokens, the tokens become a label or a group, code and fields, and
 * each field appends its bytes to the payload; a fault is kept as an error for its line and the
 * next line is still tried. Disassembling picks a field layout by group and code, prints the
 * payload through it and shows what does not fit as hexadecimal bytes. Payloads hold text as CP932
 * and the readable form holds it as UTF-8, so both directions share one conversion routine.
 */
#include "tools/vorlinde-script/script_text.h"

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t labelGroup = 0x10;
constexpr uint16_t labelCode = 0;

// Converts text between two encodings; 0 for input that is not valid in the
// source encoding or has no form in the target one.
int convertText(const char* to, const char* from, const std::string& in, std::string& out)
{
    out.clear();
    if (in.empty())
        return 1;
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1)
        return 0;
    // One character never grows beyond four times its bytes between these two.
    std::vector<char> buffer(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    // iconv returns -1 at the first character it cannot convert, so a text is converted whole or
    // not at all, and out stays empty on failure.
    int ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != (size_t)-1 && srcLeft == 0;
    if (ok)
        out.assign(buffer.data(), (size_t)(dst - buffer.data()));
    iconv_close(cd);
    return ok;
}

int isBlank(char c)
{
    // The carriage return counts as blank so that a line ending in CR LF leaves no stray character
    // on its last token.
    return c == ' ' || c == '\t' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Splits a line into blank-separated tokens; a quoted part may hold blanks and
// "#", and "#" outside quotes starts a comment.
int splitLine(const std::string& line, std::vector<std::string>& tokens, std::string& error)
{
    size_t i = 0;
    size_t n = line.size();
    for (;;) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i >= n || line[i] == '#')
            return 1;
        std::string token;
        int quoted = 0;
        // A quote may open in the middle of a token, so str:"a b" stays in one piece. Outside
        // quotes "#" ends a token even with no blank before it: u8:1#x gives u8:1 and then a
        // comment.
        while (i < n && (quoted || (!isBlank(line[i]) && line[i] != '#'))) {
            if (quoted && line[i] == '\\' && i + 1 < n) {
                token += line.substr(i, 2);
                i += 2;
                continue;
            }
            if (line[i] == '"')
                quoted = !quoted;
            token += line[i++];
        }
        if (quoted) {
            error = "unterminated quote";
            return 0;
        }
        tokens.push_back(token);
    }
}

// Decimal or 0x hexadecimal, with an optional sign; at most 32 bits of magnitude.
int parseNumber(const std::string& text, long long& value)
{
    size_t i = 0;
    int negative = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int base = 10;
    // At least one digit must follow the prefix. A bare "0x" is read as decimal and fails at the
    // x. The sign is already taken, so -0x10 gives -16.
    if (text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Reached by an empty text, as in "u8:", and by a sign with nothing after it.
    if (i >= text.size())
        return 0;
    unsigned long long magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = hexValue(text[i]);
        if (digit < 0 || digit >= base)
            return 0;
        magnitude = magnitude * base + digit;
        // Tested after each digit, so the magnitude stays far below the 64-bit limit however many
        // digits are given.
        if (magnitude > 0xFFFFFFFFull)
            return 0;
    }
    value = negative ? -(long long)magnitude : (long long)magnitude;
    return 1;
}

// An integer field type: the word before the colon in the text form, and the number of payload
// bytes it takes.
struct IntType {
    const char* name;
    int width;
    int isSigned;  // how the disassembler shows it; the compiler takes both ranges
};

const IntType intTypes[] = {
    {"u8", 1, 0}, {"u16", 2, 0}, {"u32", 4, 0}, {"i8", 1, 1}, {"i16", 2, 1}, {"i32", 4, 1},
};

// Null for a name that is no integer type, upon which appendField goes on to try str and bytes.
// appendFields uses the result without a test, so each word other than str in a signatureOf layout
// must be listed in intTypes.
const IntType* findIntType(const std::string& name)
{
    for (const IntType& type : intTypes) {
        if (name == type.name)
            return &type;
    }
    return nullptr;
}

// The inside of a str:"..." field: \\, \" and \xHH are escapes, any other
// backslash stands for itself (so the engine's line break \n is written as is).
int unescapeText(const std::string& content, std::string& out, std::string& error)
{
    // Plain text gathers here as UTF-8 and is converted in runs, since a single byte of a
    // multi-byte character could not be converted alone.
    std::string pending;
    auto flush = [&]() {
        std::string converted;
        if (!convertText("CP932", "UTF-8", pending, converted)) {
            error = "text that is not UTF-8 or has no CP932 form";
            return 0;
        }
        out += converted;
        pending.clear();
        return 1;
    };
    size_t n = content.size();
    for (size_t i = 0; i < n;) {
        char c = content[i];
        if (c == '"') {
            error = "stray quote inside a text (write \\\")";
            return 0;
        }
        if (c == '\\' && i + 1 < n && (content[i + 1] == '\\' || content[i + 1] == '"')) {
            // Taking the pair first means \\x41 is a backslash followed by the letters x41, not a
            // raw byte.
            pending += content[i + 1];
            i += 2;
            continue;
        }
        if (c == '\\' && i + 1 < n && content[i + 1] == 'x') {
            // A digit missing at the end of the text becomes -1 and is refused like a wrong one.
            int high = i + 2 < n ? hexValue(content[i + 2]) : -1;
            int low = i + 3 < n ? hexValue(content[i + 3]) : -1;
            if (high < 0 || low < 0) {
                error = "\\x needs two hexadecimal digits";
                return 0;
            }
            // The text before the raw byte must be converted and written first to keep the order.
            // The byte itself goes straight to out, past the conversion, so it may be one that is
            // not valid text.
            if (!flush())
                return 0;
            out += (char)(high * 16 + low);
            i += 4;
            continue;
        }
        pending += c;
        ++i;
    }
    return flush();
}

int appendField(const std::string& token, std::vector<uint8_t>& payload, std::string& error)
{
    // Only the first colon separates, so str:"a:b" keeps the one in its text.
    size_t colon = token.find(':');
    if (colon == std::string::npos) {
        error = "field '" + token + "' is not of the form type:value";
        return 0;
    }
    std::string type = token.substr(0, colon);
    std::string value = token.substr(colon + 1);
    if (const IntType* intType = findIntType(type)) {
        long long number = 0;
        int bits = intType->width * 8;
        // The range runs from the signed minimum to the unsigned maximum of the width, whichever
        // form is named: -128 to 255 for both u8 and i8.
        if (!parseNumber(value, number) || number < -(1LL << (bits - 1)) || number > (1LL << bits) - 1) {
            error = "field '" + token + "': not a number that fits " + type;
            return 0;
        }
        // Low byte first: u16:0x1234 gives 34 12. Negative numbers go through their two's
        // complement form, so i16:-2 gives fe ff.
        for (int k = 0; k < intType->width; ++k)
            payload.push_back((uint8_t)((unsigned long long)number >> (8 * k)));
        return 1;
    }
    if (type == "str") {
        // The size test comes first because front and back need a value that is not empty, and it
        // keeps a single quote from counting as both ends.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
            error = "field '" + token + "': a text is written str:\"...\"";
            return 0;
        }
        std::string bytes;
        if (!unescapeText(value.substr(1, value.size() - 2), bytes, error))
            return 0;
        payload.insert(payload.end(), bytes.begin(), bytes.end());
        return 1;
    }
    if (type == "bytes") {
        // "bytes:" with nothing after it passes and adds nothing.
        if (value.size() % 2 != 0) {
            error = "field '" + token + "': bytes are pairs of hexadecimal digits";
            return 0;
        }
        for (size_t k = 0; k < value.size(); k += 2) {
            int high = hexValue(value[k]);
            int low = hexValue(value[k + 1]);
            if (high < 0 || low < 0) {
                error = "field '" + token + "': bytes are pairs of hexadecimal digits";
                return 0;
            }
            payload.push_back((uint8_t)(high * 16 + low));
        }
        return 1;
    }
    error = "unknown field type '" + type + "'";
    return 0;
}

// Builds one record from the tokens of a line; there must be at least one token, as tokens[0] is
// read without a test. A number as first token leads to the general form with fields.
int compileLine(const std::vector<std::string>& tokens, ScriptToolRecord& record, std::string& error)
{
    if (tokens[0] == "label") {
        if (tokens.size() != 2 || tokens[1].find('"') != std::string::npos) {
            error = "a label line is: label NAME (one word; otherwise write 0x10 0 str:\"...\")";
            return 0;
        }
        std::string name;
        // The name is converted as written, with no escapes resolved. bareLabelName relies on this
        // when it shows a name without escaping it.
        if (!convertText("CP932", "UTF-8", tokens[1], name)) {
            error = "label name that is not UTF-8 or has no CP932 form";
            return 0;
        }
        record = ScriptToolRecord{labelGroup, labelCode, std::vector<uint8_t>(name.begin(), name.end())};
        return 1;
    }
    long long group = 0;
    long long code = 0;
    // parseNumber lets through signs and 32-bit values, so the 16-bit range has to be tested
    // before the casts below.
    if (tokens.size() < 2 || !parseNumber(tokens[0], group) || !parseNumber(tokens[1], code) || group < 0 ||
        group > 0xFFFF || code < 0 || code > 0xFFFF) {
        error = "a record line begins with its group and code (0 to 65535) or is a label line";
        return 0;
    }
    record = ScriptToolRecord{(uint16_t)group, (uint16_t)code, {}};
    for (size_t t = 2; t < tokens.size(); ++t) {
        if (!appendField(tokens[t], record.payload, error))
            return 0;
    }
    // Counted after conversion, in payload bytes: a double-byte character counts 2, so 2048 of
    // them fill a payload.
    if (record.payload.size() > scriptPayloadMax) {
        error = "payload of " + std::to_string(record.payload.size()) + " bytes, more than " +
                std::to_string(scriptPayloadMax);
        return 0;
    }
    return 1;
}

// The payload layouts of the commands, so that the disassembler shows their
// fields by type; what a layout does not cover is shown as bytes.
const char* signatureOf(unsigned group, unsigned code)
{
    // A layout is a list of type names parted by single spaces, as appendFields cuts it at each
    // space. str can only come last, because printing stops after it.
    switch (group) {
    case 0x00:
        if (code <= 7)
            return "str";
        if (code == 20)
            return "u8";
        if (code == 40)
            return "u8 u8 u8";
        break;
    case 0x10:
        switch (code) {
        case 1: case 2: return "u8 u8 str";
        case 4: return "u8 u8 u8 u16 u16 u8 str";
        case 5: return "u8 u8 u8 u16 u16";
        case 20: case 22: return "u16 u8 str";
        case 41: case 42: case 91: return "u16 u16 str";
        case 50: return "i16 i16 i16 i16 str";
        case 51: return "u16";
        }
        break;
    case 0x20:
        switch (code) {
        case 0: case 2: return "u16 str";
        case 1: case 3: return "u16 u8 str";
        case 4: case 6: return "u16 u16 u16 str";
        case 5: case 7: return "u16 u8 u16 u16 str";
        case 8: case 10: return "u16 i16 i16 i16 i16 u16 str";
        case 9: case 11: return "u16 u8 i16 i16 i16 i16 u16 str";
        case 12: case 14: return "u16 u8 i16 i16 i16 i16 u16 u16 u16 u16 u16 str";
        case 13: case 15: return "u16 u8 u8 i16 i16 i16 i16 u16 u16 u16 u16 u16 str";
        case 50: return "u8 u16 u8 u8 u8 str";
        case 100: case 101: return "u16 u8 u8 str";
        case 102: case 104: case 105: return "u16 u8 i16 i16 i16 i16 u16 str";
        case 103: return "u16 u8 u8 i16 i16 i16 i16 u16 str";
        case 106: return "u16 u8 u8 i16 i16 i16 i16 u16 u16 u16 u16 u16 str";
        case 107: return "u16 u8 u8 u8 i16 i16 i16 i16 u16 u16 u16 u16 u16 str";
        case 108: return "u16 u8 str";
        case 200: case 202: return "u16 u8 str";
        case 300: return "u8 u16 str";
        case 400: case 401: return "u8 u8 u8 u8 u16 u16 u16";
        case 410: return "u8 u8";
        case 500: return "str";
        case 501: case 510: return "u8 str";
        case 900: return "u8 u8 u8 u8 u8 u8 u8 u8 u8 u8";
        }
        break;
    case 0x30:
        if (code == 0)
            return "u16 u16 str";
        if (code == 2)
            return "u16";
        if (code == 100)
            return "str";
        // Covers codes 200 to 499 whose last two digits are 00, 01, 03 or 04: 203 is a lone text,
        // 304 has two numbers before its text, and 202 drops to the default below.
        if (code / 100 >= 2 && code / 100 <= 4 && code % 100 <= 4 && code % 100 != 2)
            return code % 100 == 3 ? "str" : "u16 u16 str";
        break;
    case 0x40:
        switch (code) {
        case 40: case 41: case 43: case 44: return "u8";
        case 42: return "u8 u8 u16";
        case 60: return "u16 u16 str";
        case 70: return "u16 u32 u32 str";
        }
        break;
    case 0x50:
        switch (code) {
        case 1: return "u8 u8 u8 u16 u16";
        case 2: return "u8 u8 u8 u16 u16 u8 u8 u8 u16 u16";
        case 3: return "u8";
        case 4: return "u8 str";
        case 20: case 30: return "u16";
        case 21: case 22: case 100: return "str";
        case 40: case 41: case 42: return "u32";
        }
        break;
    }
    return "str";  // anything else: a text when it reads as one
}

// The payload bytes as CP932 text shown in UTF-8, when they convert both ways
// to the very same bytes.
int textOf(const std::vector<uint8_t>& payload, size_t from, size_t to, std::string& utf8)
{
    std::string bytes(payload.begin() + (long)from, payload.begin() + (long)to);
    std::string back;
    // The way back matters because CP932 has characters with more than one code. A payload using
    // the code that the conversion does not choose comes back different and is shown as bytes
    // instead.
    return convertText("UTF-8", "CP932", bytes, utf8) && convertText("CP932", "UTF-8", utf8, back) &&
           back == bytes;
}

std::string escapeText(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = (unsigned char)utf8[i];
        char next = i + 1 < utf8.size() ? utf8[i + 1] : '\0';
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            // A backslash is doubled where the reader would otherwise join it to what follows:
            // another backslash, a quote, an x, or the closing quote at the end of the text.
            // Before other letters it stays single, so \n is shown as \n.
            out += next == '\\' || next == '"' || next == 'x' || next == '\0' ? "\\\\" : "\\";
        } else if (c < 0x20 || c == 0x7F) {
            // A raw line feed would end the record's line in the text form, so it is shown as
            // \x0a.
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02x", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    return out;
}

void appendFields(std::string& line, const std::vector<uint8_t>& payload, const char* signature)
{
    // at counts the payload bytes already shown and moves only once a field is printed, so the
    // bytes loop at the end picks up whatever is left. With "u8 u8 str", the payload 01 02 41 00
    // gives u8:1 u8:2 str:"A" bytes:00.
    size_t at = 0;
    const char* cursor = signature;
    while (*cursor && at < payload.size()) {
        const char* end = std::strchr(cursor, ' ');
        std::string type = end ? std::string(cursor, end) : std::string(cursor);
        cursor = end ? end + 1 : cursor + std::strlen(cursor);
        if (type == "str") {
            // The text runs to the first zero byte or the end of the payload. The zero and what
            // follows it are left for the bytes field, since str adds no terminator when compiled.
            const uint8_t* zero = (const uint8_t*)std::memchr(payload.data() + at, 0, payload.size() - at);
            size_t stop = zero ? (size_t)(zero - payload.data()) : payload.size();
            std::string utf8;
            // Leaves at on the first byte of the text, so all of it is shown as bytes.
            if (!textOf(payload, at, stop, utf8))
                break;
            // A text that starts with its terminator prints no empty str field, only the bytes.
            if (stop > at)
                line += " str:\"" + escapeText(utf8) + "\"";
            at = stop;
            break;
        }
        const IntType* intType = findIntType(type);
        // A payload cut inside a field shows the remaining bytes raw rather than as a number of
        // the wrong width.
        if (payload.size() - at < (size_t)intType->width)
            break;
        unsigned long long value = 0;
        for (int k = 0; k < intType->width; ++k)
            value |= (unsigned long long)payload[at + k] << (8 * k);
        long long shown = (long long)value;
        int bits = intType->width * 8;
        // With the top bit set the value stands for a negative number: i16 bytes ff ff read as
        // 65535, less 65536 gives -1.
        if (intType->isSigned && (value >> (bits - 1)))
            shown -= 1LL << bits;
        line += " " + type + ":" + std::to_string(shown);
        at += intType->width;
    }
    if (at < payload.size()) {
        line += " bytes:";
        for (; at < payload.size(); ++at) {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%02x", payload[at]);
            line += hex;
        }
    }
}

// A label whose name is one plain word is shown in its short form.
int bareLabelName(const ScriptToolRecord& record, std::string& name)
{
    // A label refused here still gets printed: disassembleScript sends it through appendFields,
    // where group 0x10 code 0 has the default str layout.
    if (record.group != labelGroup || record.code != labelCode || record.payload.empty() ||
        !textOf(record.payload, 0, record.payload.size(), name))
        return 0;
    // These are the characters at which splitLine would cut or quote the name. The bytes are
    // unsigned so that UTF-8 bytes from 0x80 up are not taken for control characters.
    for (unsigned char c : name) {
        if (c <= 0x20 || c == 0x7F || c == '#' || c == '"')
            return 0;
    }
    return 1;
}

}  // namespace

// Adds to errors without clearing it, so the caller passes an empty list; the check for an empty
// script depends on that.
void compileScriptText(const std::string& text, std::vector<ScriptToolRecord>& records,
                       std::vector<ScriptTextError>& errors)
{
    records.clear();
    // A byte-order mark some editors put first is not part of the first line.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // start may equal the size: a text ending in a line feed then yields one more empty line,
    // which has no tokens and is passed over. After the last line start is size + 1, which ends
    // the loop.
    for (int lineNumber = 1; start <= text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::vector<std::string> tokens;
        std::string error;
        ScriptToolRecord record;
        // The order matters: the tokens count only if the split succeeded, and compileLine needs
        // at least one. Blank and comment lines match no branch but still advance the line number.
        if (!splitLine(line, tokens, error))
            errors.push_back({lineNumber, error});
        else if (!tokens.empty() && !compileLine(tokens, record, error))
            errors.push_back({lineNumber, error});
        else if (!tokens.empty())
            records.push_back(std::move(record));
    }
    // Reported only when no line has failed, since a script whose every line is faulty also has no
    // records.
    if (errors.empty() && records.empty())
        errors.push_back({0, "no records: the engine refuses an empty script"});
}

std::string disassembleScript(const std::vector<ScriptToolRecord>& records)
{
    // The count is written as a comment, so compiling the output passes over it.
    std::string out = "# " + std::to_string(records.size()) + " records\n";
    for (const ScriptToolRecord& record : records) {
        std::string name;
        if (bareLabelName(record, name)) {
            out += "label " + name + "\n";
            continue;
        }
        char head[32];
        std::snprintf(head, sizeof(head), "0x%02X %u", record.group, record.code);
        std::string line = head;
        appendFields(line, record.payload, signatureOf(record.group, record.code));
        out += line + "\n";
    }
    return out;
}

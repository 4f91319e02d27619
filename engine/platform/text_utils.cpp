/*
 * Counts, trims, splits and replaces within byte strings. The field getters first count separators
 * to prove that the wanted field exists, then walk to it and copy it through copyTrimmed; the
 * numeric getters convert the copy that getField made. trimLine, copyTrimmed and replaceAll all
 * take their limits from trimmedSpan, so comments and blanks are cut alike.
 */
#include "engine/platform/text_utils.h"

#include "engine/platform/number_utils.h"
#include "engine/platform/sjis.h"

#include <cstring>
#include <string>

namespace {

int isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The part of [begin, begin + length) that trimLine keeps: up to the first
// comment sign or newline, without blanks at either end.
void trimmedSpan(const char* begin, size_t length, size_t* start, size_t* kept)
{
    size_t end = 0;
    // A single slash is kept: "a/b // c" ends before the double slash and gives "a/b". Both
    // comment signs lie below 0x40, where no Shift-JIS trail byte falls, so they cannot match half
    // a character.
    while (end < length && begin[end] != ';' && begin[end] != '\n'
           && !(begin[end] == '/' && end + 1 < length && begin[end + 1] == '/'))
        ++end;
    size_t first = 0;
    while (first < end && isBlank(begin[first]))
        ++first;
    // Stopping at first lets a text of blanks alone end with a kept length of 0.
    while (end > first && isBlank(begin[end - 1]))
        --end;
    *start = first;
    *kept = end - first;
}

// Copies the trimmed span with a terminator; 0 (output left empty) when it does not fit.
int copyTrimmed(const char* begin, size_t length, char* output, size_t outputSize)
{
    size_t start = 0;
    size_t kept = 0;
    trimmedSpan(begin, length, &start, &kept);
    // Callers have already cleared the output, so returning here leaves it empty.
    if (kept >= outputSize)
        return 0;
    std::memcpy(output, begin + start, kept);
    output[kept] = '\0';
    return 1;
}

int clearOutput(char* output, size_t outputSize)
{
    if (output == nullptr || outputSize == 0)
        return 0;
    std::memset(output, 0, outputSize);
    return 1;
}

}  // namespace

uint32_t countChar(const char* text, char byte)
{
    uint32_t count = 0;
    for (; *text != '\0'; ++text)
        count += *text == byte;
    return count;
}

uint32_t countSubstring(const char* text, const char* pattern)
{
    size_t patternLength = std::strlen(pattern);
    // strstr finds an empty pattern at once without advancing, so the loop below would never end.
    if (patternLength == 0)
        return 0;
    uint32_t count = 0;
    // Stepping over the whole match makes "aaa" hold "aa" once.
    for (const char* found = std::strstr(text, pattern); found != nullptr;
         found = std::strstr(found + patternLength, pattern))
        ++count;
    return count;
}

void trimLine(char* text)
{
    size_t start = 0;
    size_t kept = 0;
    trimmedSpan(text, std::strlen(text), &start, &kept);
    // memmove, because source and destination overlap when leading blanks are dropped.
    std::memmove(text, text + start, kept);
    text[kept] = '\0';
}

int getField(const char* text, uint32_t index, char separator, char* output, size_t outputSize)
{
    // The order matters: the output is cleared before the other checks can fail, and text is
    // tested for null before countChar reads it. Field n needs n separators before it: "a,b" has
    // fields 0 and 1, but not 2.
    if (!clearOutput(output, outputSize) || text == nullptr || countChar(text, separator) < index)
        return 0;
    const char* begin = text;
    // The count above guarantees that each strchr finds a separator, so the step never starts from
    // null.
    for (uint32_t i = 0; i < index; ++i)
        begin = std::strchr(begin, separator) + 1;
    const char* end = std::strchr(begin, separator);
    size_t length = end != nullptr ? (size_t)(end - begin) : std::strlen(begin);
    return copyTrimmed(begin, length, output, outputSize);
}

int getFieldBySeparator(const char* text, uint32_t index, const char* separator, char* output,
                        size_t outputSize)
{
    if (!clearOutput(output, outputSize) || text == nullptr || separator == nullptr)
        return 0;
    uint32_t count = countSubstring(text, separator);
    // A count of 0 also rejects an empty separator.
    if (count == 0 || count < index)
        return 0;
    size_t separatorLength = std::strlen(separator);
    const char* begin = text;
    for (uint32_t i = 0; i < index; ++i)
        begin = std::strstr(begin, separator) + separatorLength;
    const char* end = std::strstr(begin, separator);
    size_t length = end != nullptr ? (size_t)(end - begin) : std::strlen(begin);
    return copyTrimmed(begin, length, output, outputSize);
}

int getFieldNumber(const char* text, uint32_t index, char separator, uint32_t* output)
{
    char field[1024];
    if (!getField(text, index, separator, field, sizeof field))
        return 0;
    // This getter accepts the hexadecimal prefix; the U16 and U32 getters read decimal only.
    return parseNumber(field, output);
}

// Keeps the low 16 bits of the parsed value: "65537" gives 1 and "-1" gives 65535.
int getFieldU16(const char* text, uint32_t index, char separator, uint16_t* output)
{
    char field[1024];
    if (output == nullptr || !getField(text, index, separator, field, sizeof field))
        return 0;
    *output = (uint16_t)atoi32(field);
    return 1;
}

// A negative number is stored as its bit pattern, so a caller can cast it back to signed. An empty
// field gives 0, unlike a missing one.
int getFieldU32(const char* text, uint32_t index, char separator, uint32_t* output)
{
    char field[1024];
    if (output == nullptr || !getField(text, index, separator, field, sizeof field))
        return 0;
    *output = (uint32_t)atoi32(field);
    return 1;
}

int copyFirstChar(const char* text, char* output, size_t outputSize)
{
    int length = sjisCharLength(text);
    // A length of 0 covers a null text too; a double-byte character needs at least 3 bytes of
    // output.
    if (length == 0 || output == nullptr || (size_t)length >= outputSize)
        return 0;
    std::memset(output, 0, outputSize);
    std::memcpy(output, text, (size_t)length);
    return length;
}

int replaceAll(char* text, size_t textSize, const char* pattern, const char* replacement)
{
    if (text == nullptr || pattern == nullptr || replacement == nullptr)
        return 0;
    uint32_t count = countSubstring(text, pattern);
    if (count < 1)
        return 0;
    size_t patternLength = std::strlen(pattern);
    std::string result;
    const char* piece = text;
    // count matches leave count + 1 pieces, the last running to the end of the text. Replacing ","
    // by "+" in "a , b" joins the trimmed pieces "a" and "b" into "a+b". A comment sign drops only
    // the rest of its own piece.
    for (uint32_t k = 0; k <= count; ++k) {
        const char* end = k < count ? std::strstr(piece, pattern) : piece + std::strlen(piece);
        size_t start = 0;
        size_t kept = 0;
        trimmedSpan(piece, (size_t)(end - piece), &start, &kept);
        result.append(piece + start, kept);
        if (k < count) {
            result.append(replacement);
            piece = end + patternLength;
        }
    }
    // The result is built aside, so text is still unchanged if this check fails.
    if (result.size() >= textSize)
        return 0;
    std::memcpy(text, result.c_str(), result.size() + 1);
    return 1;
}

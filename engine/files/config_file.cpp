/*
 * Looks up single values in INI-style text. open only stores the path and the entry's range; each
 * getter then goes through getRaw, which opens its own line reader, scans for the section and then
 * for the key inside it. The numeric getters convert the text that getRaw returns and write their
 * output only after it succeeds.
 */
#include "engine/files/config_file.h"

#include "engine/files/entry_line_reader.h"
#include "engine/platform/number_utils.h"
#include "engine/platform/path_utils.h"
#include "engine/platform/text_utils.h"

#include <cstring>

namespace {

// Each of the two searches gives up after this many lines.
const int maxLines = 10000;

// The section name of a trimmed line, or null when it is no section line.
char* sectionName(char* line)
{
    // Works inside the caller's buffer and cuts it at the first ']', so "[Video] x" gives "Video".
    // A line without the closing bracket still counts, with the rest of the line as its name.
    if (line[0] != '[')
        return nullptr;
    char* name = line + 1;
    char* close = std::strchr(name, ']');
    if (close != nullptr)
        *close = '\0';
    trimLine(name);
    return name;
}

}  // namespace

ConfigFile::ConfigFile() : path(), startOffset(0), entrySize(0) {}

ConfigFile::~ConfigFile() {}

int ConfigFile::open(const char* newPath, uint32_t newStartOffset, uint32_t newEntrySize)
{
    // The length is checked before the copy: path holds at most 291 characters and the terminator.
    // The entry's range is not looked at until a getter opens the reader.
    if (newPath == nullptr || std::strlen(newPath) >= sizeof path || !fileExists(newPath))
        return 0;
    std::strcpy(path, newPath);
    startOffset = newStartOffset;
    entrySize = newEntrySize;
    return 1;
}

int ConfigFile::getRaw(const char* section, const char* key, char* output, size_t outputSize)
{
    EntryLineReader reader;
    if (section == nullptr || key == nullptr || output == nullptr || outputSize == 0
        || !reader.open(path, startOffset, entrySize))
        return 0;
    std::memset(output, 0, outputSize);
    char line[260];
    int inSection = 0;
    for (int examined = 0; !inSection; ++examined) {
        if (examined >= maxLines || !reader.readLine(line, sizeof line))
            return 0;
        trimLine(line);
        const char* name = sectionName(line);
        inSection = name != nullptr && std::strcmp(name, section) == 0;
    }
    for (int examined = 0; examined < maxLines && reader.readLine(line, sizeof line); ++examined) {
        trimLine(line);
        // The next section line ends the search, so only the first section of a given name is ever
        // looked into.
        if (line[0] == '[')
            return 0;
        char* equals = std::strchr(line, '=');
        // A line without '=' is a key with an empty value. A second '=' ends the value: "a=b=c"
        // gives "b".
        char* value = line + std::strlen(line);
        if (equals != nullptr) {
            *equals = '\0';
            value = equals + 1;
            if (char* second = std::strchr(value, '='))
                *second = '\0';
        }
        trimLine(line);
        if (std::strcmp(line, key) != 0)
            continue;
        trimLine(value);
        size_t length = std::strlen(value);
        // The first matching key decides: when its value is too long, no later line is tried and
        // the output stays cleared.
        if (length >= outputSize)
            return 0;
        std::memcpy(output, value, length + 1);
        return 1;
    }
    return 0;
}

int ConfigFile::getString(const char* section, const char* key, char* output, size_t outputSize)
{
    return getRaw(section, key, output, outputSize);
}

int ConfigFile::getInt(const char* section, const char* key, uint32_t* output)
{
    char value[260];
    if (output == nullptr || !getRaw(section, key, value, sizeof value))
        return 0;
    *output = (uint32_t)atoi32(value);
    return 1;
}

// Keeps the low 8 bits of the number, so 300 is stored as 44.
int ConfigFile::getByte(const char* section, const char* key, uint8_t* output)
{
    char value[260];
    if (output == nullptr || !getRaw(section, key, value, sizeof value))
        return 0;
    *output = (uint8_t)atoi32(value);
    return 1;
}

// Keeps the low 16 bits, so 70000 is stored as 4464.
int ConfigFile::getShort(const char* section, const char* key, uint16_t* output)
{
    char value[260];
    if (output == nullptr || !getRaw(section, key, value, sizeof value))
        return 0;
    *output = (uint16_t)atoi32(value);
    return 1;
}

int ConfigFile::getHex(const char* section, const char* key, uint32_t* output)
{
    char value[260];
    if (output == nullptr || !getRaw(section, key, value, sizeof value))
        return 0;
    // Each character shifts the result by four bits, and one that is no hex digit adds zero. That
    // is why "0x1F" gives 31, while "1G" gives 16. Beyond eight characters the leading ones fall
    // off the top.
    uint32_t result = 0;
    for (const char* digit = value; *digit != '\0'; ++digit) {
        uint32_t add = 0;
        if (*digit >= '0' && *digit <= '9')
            add = (uint32_t)(*digit - '0');
        else if (*digit >= 'A' && *digit <= 'F')
            add = (uint32_t)(*digit - 'A' + 10);
        else if (*digit >= 'a' && *digit <= 'f')
            add = (uint32_t)(*digit - 'a' + 10);
        result = (result << 4) + add;
    }
    *output = result;
    return 1;
}

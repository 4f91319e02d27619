/*
 * Reads the macro lines of a configuration file's [FILEMACRO] section into an array of name and
 * value pairs, and finds them again by name. Loading runs the same line parser twice, once to
 * count and once to fill, so both passes must accept the same lines. The list owns its entries and
 * each entry owns its value buffer, which is why neither type can be copied.
 */
#include "engine/graphics/file_macro_list.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/files/entry_line_reader.h"
#include "engine/platform/sjis.h"
#include "engine/platform/text_utils.h"

namespace {

constexpr char macroPrefix[] = "fm_";
constexpr size_t macroPrefixLength = sizeof(macroPrefix) - 1;

int hasMacroPrefix(const char* text)
{
    // The length test comes first so that a text shorter than the prefix is never compared beyond
    // its end.
    return std::strlen(text) >= macroPrefixLength && sjisEqualsNoCase(macroPrefix, text, macroPrefixLength);
}

// One pass over the file: calls take(name, value) for each macro line of the
// section, in order; the number of macro lines found.
template <typename Take>
uint32_t readMacroLines(const char* path, uint32_t offset, uint32_t size, Take take)
{
    EntryLineReader reader;
    if (!reader.open(path, offset, size))
        return 0;
    char line[FileMacroList::LineSize];
    char name[32];
    char value[FileMacroList::LineSize];
    int inSection = 0;
    uint32_t found = 0;
    while (reader.readLine(line, sizeof(line))) {
        trimLine(line);
        // Matched in exact case, unlike the section name, and tested before the section state, so
        // it ends the pass wherever it stands.
        if (std::strcmp(line, "[END]") == 0)
            break;
        if (!inSection) {
            inSection = sjisEqualsNoCase("[FILEMACRO]", line, std::strlen(line));
            continue;
        }
        // Exactly one '=' is required: "fm_a=b/c" gives name "fm_a" and value "b/c", while
        // "fm_a=b=c" is skipped.
        if (countChar(line, '=') != 1 || !hasMacroPrefix(line))
            continue;
        if (!getField(line, 0, '=', name, sizeof(name)) || !getField(line, 1, '=', value, sizeof(value)) ||
            name[0] == '\0' || value[0] == '\0')
            continue;
        take(found, name, value);
        ++found;
    }
    return found;
}

} // namespace

FileMacroEntry::FileMacroEntry() : name{}, value(nullptr), capacity(0) {}

FileMacroEntry::~FileMacroEntry()
{
    freeValue();
}

int FileMacroEntry::set(const char* newName, const char* newValue)
{
    if (newName == nullptr || newName[0] == '\0' || std::strlen(newName) >= (size_t)NameSize ||
        newValue == nullptr || newValue[0] == '\0')
        return 0;
    const size_t length = std::strlen(newValue);
    // Rounds up to an even size that leaves room for the NUL: lengths 4 and 5 both give 6.
    const uint32_t size = (uint32_t)((length + 2) & ~(size_t)1);
    char* buffer = static_cast<char*>(std::calloc(size, 1));
    if (buffer == nullptr)
        return 0;
    // The old content goes only once the new buffer exists, so a failed allocation leaves the
    // entry unchanged.
    clear();
    std::strcpy(name, newName);
    std::memcpy(buffer, newValue, length);
    value = buffer;
    capacity = size;
    return 1;
}

void FileMacroEntry::clear()
{
    std::memset(name, 0, sizeof(name));
    freeValue();
}

void FileMacroEntry::freeValue()
{
    // Nulling the pointer makes repeated calls harmless, such as clear() followed by the
    // destructor.
    std::free(value);
    value = nullptr;
    capacity = 0;
}

FileMacroList::FileMacroList() : count(0), entries(nullptr) {}

FileMacroList::~FileMacroList()
{
    clear();
}

int FileMacroList::load(const char* path, uint32_t archiveOffset, uint32_t entrySize)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    // Counted first, so that the entries are allocated once in one piece.
    const uint32_t found = readMacroLines(path, archiveOffset, entrySize, [](uint32_t, const char*, const char*) {});
    if (found == 0)
        return 0;
    FileMacroEntry* made = new (std::nothrow) FileMacroEntry[found];
    if (made == nullptr)
        return 0;
    // The old list is dropped only after the new array is allocated, which keeps it intact on
    // every earlier return.
    clear();
    entries = made;
    count = found;
    // A name too long for an entry is counted, and its entry stays empty.
    readMacroLines(path, archiveOffset, entrySize, [this](uint32_t index, const char* name, const char* value) {
        // The file is read again here, so the bound protects the array if this pass finds more
        // lines than the first.
        if (index < count)
            entries[index].set(name, value);
    });
    return 1;
}

int FileMacroList::find(const char* name) const
{
    if (name == nullptr || !hasMacroPrefix(name) || entries == nullptr)
        return -1;
    const size_t length = std::strlen(name);
    // Entries whose name was refused by set() are empty and are passed over, but they still take
    // up an index.
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].name[0] != '\0' && sjisEqualsNoCase(entries[i].name, name, length))
            return (int)i;
    return -1;
}

void FileMacroList::clear()
{
    delete[] entries;
    entries = nullptr;
    count = 0;
}

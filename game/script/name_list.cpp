/*
 * Loads one section of a text file as an array of owned strings whose positions serve as indexes.
 * load finds the file and hands its place to loadFrom, which goes through the section twice: once
 * to count the lines, once to copy them. Both passes use seekSection and readWholeLine, so they
 * agree on where lines begin. A failed load leaves the list empty, since the old names are freed
 * first.
 */
#include "game/script/name_list.h"

#include <cstring>
#include <new>

#include "engine/files/file_locator.h"
#include "engine/platform/sjis.h"
#include "engine/platform/text_utils.h"

namespace {

// Scanning and taking the names read the same lines: a line is read whole,
// its first LineMax bytes kept, so a long line never shifts the names after it.
int readWholeLine(EntryLineReader* reader, char* line)
{
    if (!reader->readLine(line, NameList::LineMax + 1))
        return 0;
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') {
        line[length - 1] = '\0';
        return 1;
    }
    char rest[NameList::LineMax + 1];
    // A full buffer without a newline means the line goes on, so the rest is read and dropped up
    // to its newline or the end of the data.
    while (length == (size_t)NameList::LineMax && reader->readLine(rest, sizeof(rest))) {
        length = std::strlen(rest);
        if (length > 0 && rest[length - 1] == '\n')
            break;
    }
    return 1;
}

char* copyName(const char* text)
{
    size_t length = std::strlen(text);
    // Room for the text and its terminator, rounded up to an even size: 3 characters take 4 bytes,
    // 4 take 6. The caller owns the block; null means no memory.
    char* name = new (std::nothrow) char[(length + 2) & ~(size_t)1];
    if (name != nullptr)
        std::memcpy(name, text, length + 1);
    return name;
}

}

NameList::NameList() : names(nullptr), count(0) {}

NameList::~NameList()
{
    clear();
}

void NameList::clear()
{
    for (int32_t i = 0; i < count; ++i)
        delete[] names[i];
    delete[] names;
    names = nullptr;
    count = 0;
}

int NameList::load(const char* fileName, const char* section)
{
    clear();
    FileLocator locator;
    if (fileName == nullptr || !locator.locate(fileName, 0, 1))
        return 0;
    return loadFrom(locator.path, locator.offset, locator.size, section);
}

int NameList::loadFrom(const char* path, uint32_t offset, uint32_t size, const char* section)
{
    clear();
    if (path == nullptr || section == nullptr)
        return 0;
    EntryLineReader reader;
    int32_t lines = 0;
    if (seekSection(&reader, path, offset, size, section))
        lines = countLines(&reader);
    if (lines > MaxNames)
        lines = MaxNames;
    // Counting has used up the lines, so the reader is opened again and brought back to the
    // section. An empty section counts as a failure.
    if (lines < 1 || !seekSection(&reader, path, offset, size, section))
        return 0;
    names = new (std::nothrow) char*[lines]();
    if (names == nullptr)
        return 0;
    char line[LineMax + 1];
    for (int32_t i = 0; i < lines; ++i) {
        if (!readWholeLine(&reader, line))
            line[0] = '\0';
        trimLine(line);
        names[i] = copyName(line);
        // The count is raised before the null check so that clear frees every name made so far.
        count = i + 1;
        if (names[i] == nullptr) {
            clear();
            return 0;
        }
    }
    return 1;
}

int NameList::seekSection(EntryLineReader* reader, const char* path, uint32_t offset,
                          uint32_t size, const char* section)
{
    if (!reader->open(path, offset, size))
        return 0;
    size_t sectionLength = std::strlen(section);
    char line[LineMax + 1];
    char name[LineMax + 1];
    for (int i = 0; i < ScanLineLimit && readWholeLine(reader, line); ++i) {
        trimLine(line);
        if (line[0] != '[')
            continue;
        getField(line + 1, 0, ']', name, sizeof(name));
        if (sjisEqualsNoCase(name, section, sectionLength))
            return 1;
    }
    return 0;
}

// Expects the reader just past the section line. Blank lines count too, as each line is an index:
// in "A", blank, "B", the name B has index 2.
int32_t NameList::countLines(EntryLineReader* reader)
{
    char line[LineMax + 1];
    int32_t lines = 0;
    for (int i = 0; i < ScanLineLimit && readWholeLine(reader, line); ++i) {
        trimLine(line);
        if (line[0] == '[')
            return lines;
        ++lines;
    }
    // A section that is never closed yields nothing.
    return 0;
}

int32_t NameList::indexOf(const char* name) const
{
    if (name == nullptr)
        return -1;
    size_t length = std::strlen(name);
    // Of equal names the first wins.
    for (int32_t i = 0; i < count; ++i)
        if (sjisEqualsNoCase(names[i], name, length))
            return i;
    return -1;
}

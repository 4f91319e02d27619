// A list of names read from one section of a configuration file, one name a
// line; the place of a name in its section is its flag index.
#pragma once

#include <cstdint>

#include "engine/files/entry_line_reader.h"

class NameList {
public:
    // A list never holds more names than its flag kind has flags.
    static constexpr int32_t MaxNames = 2000;
    // Longest line taken, without its terminator.
    static constexpr int LineMax = 1023;
    // Lines read while looking for a section line or counting a section.
    static constexpr int ScanLineLimit = 10000;

    NameList();
    virtual ~NameList();

    int load(const char* fileName, const char* section);
    void clear();
    // Opens the reader on the list's data (the entry at offset and of size
    // bytes of an archive, or a whole loose file with size 0) and reads up to
    // the section line.
    int seekSection(EntryLineReader* reader, const char* path, uint32_t offset, uint32_t size,
                    const char* section);
    int32_t countLines(EntryLineReader* reader);
    int32_t indexOf(const char* name) const;

    // load, from a list file already located (as seekSection takes it).
    int loadFrom(const char* path, uint32_t offset, uint32_t size, const char* section);

    char** names;
    int32_t count;
};

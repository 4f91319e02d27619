// Picture names ("fm_...") that stand for a picture composed of several
// pictures laid over one another, read once from the configuration file
// "_filemacro".
#pragma once

#include <cstdint>

class FileMacroEntry {
public:
    static constexpr int NameSize = 16;

    FileMacroEntry();
    virtual ~FileMacroEntry();
    FileMacroEntry(const FileMacroEntry&) = delete;
    FileMacroEntry& operator=(const FileMacroEntry&) = delete;

    // 0, the entry unchanged, for a missing, empty or over-long name or a
    // missing or empty value.
    int set(const char* newName, const char* newValue);
    void clear();
    void freeValue();

    char name[NameSize];
    char* value;        // "/"-separated picture names, the first the base
    uint32_t capacity;  // the value's buffer size: the smallest even number above its length
};

class FileMacroList {
public:
    static constexpr int LineSize = 1024;

    FileMacroList();
    virtual ~FileMacroList();
    FileMacroList(const FileMacroList&) = delete;
    FileMacroList& operator=(const FileMacroList&) = delete;

    // entrySize: the archive entry's byte size; 0 reads a loose file to its
    // end. 1 when the section held a macro line; 0, the list as it was, otherwise.
    int load(const char* path, uint32_t archiveOffset, uint32_t entrySize = 0);
    // Index of the first entry of that name (any letter case); -1 for a name
    // without the "fm_" prefix or none found.
    int find(const char* name) const;
    void clear();

    uint32_t count;
    FileMacroEntry* entries;
};

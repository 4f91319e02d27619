/*
 * Clears and copies a page field by field, never as one block, because the virtual destructor
 * gives the object hidden data besides its text.
 */
#include "game/text/backlog_entry.h"

#include <cstring>

BacklogEntry::BacklogEntry()
{
    clear();
}

void BacklogEntry::clear()
{
    std::memset(lines, 0, sizeof lines);
    std::memset(speaker, 0, sizeof speaker);
    std::memset(voice, 0, sizeof voice);
}

void BacklogEntry::assign(const BacklogEntry& other)
{
    std::memcpy(lines, other.lines, sizeof lines);
    std::memcpy(speaker, other.speaker, sizeof speaker);
    std::memcpy(voice, other.voice, sizeof voice);
}

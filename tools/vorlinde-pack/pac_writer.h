// Writing and reading .pac archives: a u16 entry count, a u8 name width, a
// u32 data base, the entries (name, u32 offset from the base, u32 size),
// then the data. Shared by the packer and the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PacEntrySource {
    std::string name;
    std::string data;
};

// The archive's bytes, data back to back behind the index. The name width is
// the longest name (at least 1).
inline std::string buildPacArchive(const std::vector<PacEntrySource>& entries)
{
    size_t width = 1;
    for (const PacEntrySource& entry : entries)
        width = entry.name.size() > width ? entry.name.size() : width;
    auto putU32 = [](std::string* out, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out->push_back((char)((value >> (8 * i)) & 0xFF));
    };
    uint32_t base = (uint32_t)(7 + (width + 8) * entries.size());
    std::string out;
    out.push_back((char)(entries.size() & 0xFF));
    out.push_back((char)((entries.size() >> 8) & 0xFF));
    out.push_back((char)width);
    putU32(&out, base);
    uint32_t offset = 0;
    for (const PacEntrySource& entry : entries) {
        std::string name = entry.name;
        name.resize(width, '\0');
        out += name;
        putU32(&out, offset);
        putU32(&out, (uint32_t)entry.data.size());
        offset += (uint32_t)entry.data.size();
    }
    for (const PacEntrySource& entry : entries)
        out += entry.data;
    return out;
}

struct PacEntryInfo {
    std::string name;
    uint32_t offset;  // absolute
    uint32_t size;
};

// The index of an archive's bytes; false when it is cut short or an entry
// leaves the file.
inline bool readPacIndex(const std::string& bytes, std::vector<PacEntryInfo>* entries)
{
    auto getU32 = [&bytes](size_t at) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= (uint32_t)(unsigned char)bytes[at + i] << (8 * i);
        return value;
    };
    if (bytes.size() < 7)
        return false;
    size_t count = (unsigned char)bytes[0] | ((size_t)(unsigned char)bytes[1] << 8);
    size_t width = (unsigned char)bytes[2];
    uint64_t base = getU32(3);
    if (7 + (width + 8) * count > bytes.size())
        return false;
    entries->clear();
    for (size_t i = 0; i < count; ++i) {
        size_t at = 7 + (width + 8) * i;
        PacEntryInfo info;
        info.name = bytes.substr(at, width);
        info.name.resize(info.name.find('\0') == std::string::npos ? width : info.name.find('\0'));
        uint64_t start = base + getU32(at + width);
        info.size = getU32(at + width + 4);
        if (start + info.size > bytes.size())
            return false;
        info.offset = (uint32_t)start;
        entries->push_back(info);
    }
    return true;
}

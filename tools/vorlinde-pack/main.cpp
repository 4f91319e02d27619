// vorlinde-pack: writes .pac archives from files, and lists them.
//   vorlinde-pack create ARCHIVE [NAME=]FILE...   (NAME defaults to the file name without folder and extension)
//   vorlinde-pack list ARCHIVE
#include "tools/vorlinde-pack/pac_writer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readFile(const std::string& path, std::string* data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream content;
    // An empty file sets the fail state on content, not on in, so it still reads as success with
    // no data.
    content << in.rdbuf();
    *data = content.str();
    return true;
}

// Cuts at the last dot only, so "art/title.v2.png" gives "title.v2". A leading dot is kept as part
// of the name: ".pal" stays ".pal".
std::string bareName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The engine matches entry names ASCII-case-insensitively and refuses names
// that could leave the game folder; keep archives within that.
bool validName(const std::string& name, std::string* why)
{
    // The archive stores the name width in a single byte, hence the limit of 255.
    if (name.empty() || name.size() > 255) {
        *why = "must be 1 to 255 bytes";
        return false;
    }
    // Reading the bytes as unsigned puts those from 0x80 up above 0x7E, so they are refused.
    // Space, 0x20, is refused too.
    for (unsigned char c : name) {
        if (c < 0x21 || c > 0x7E || c == '/' || c == '\\' || c == ':') {
            *why = "must be printable ASCII without separators or ':'";
            return false;
        }
    }
    if (name.find("..") != std::string::npos) {
        *why = "must not contain \"..\"";
        return false;
    }
    return true;
}

// std::tolower is undefined for negative values other than EOF, so each char passes through
// unsigned char.
std::string lower(std::string text)
{
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

// Names are checked and inputs read before the archive is opened, so a bad argument leaves an
// existing archive untouched.
int create(const char* archive, int count, char** items)
{
    std::vector<PacEntrySource> entries;
    uint64_t total = 0;
    for (int i = 0; i < count; ++i) {
        std::string item = items[i];
        // The first equals sign splits the item: "a=b=c.bin" stores file "b=c.bin" as "a". A path
        // that contains one therefore needs an explicit NAME.
        size_t equals = item.find('=');
        PacEntrySource entry;
        std::string file = equals == std::string::npos ? item : item.substr(equals + 1);
        entry.name = equals == std::string::npos ? bareName(item) : item.substr(0, equals);
        std::string why;
        if (!validName(entry.name, &why)) {
            std::fprintf(stderr, "vorlinde-pack: entry name \"%s\" %s\n", entry.name.c_str(), why.c_str());
            return 1;
        }
        // Names differing only in case count as the same, so "Map" after "map" is refused.
        for (const PacEntrySource& other : entries) {
            if (lower(other.name) == lower(entry.name)) {
                std::fprintf(stderr, "vorlinde-pack: entry name \"%s\" given twice (case is ignored)\n", entry.name.c_str());
                return 1;
            }
        }
        if (!readFile(file, &entry.data)) {
            std::fprintf(stderr, "vorlinde-pack: cannot read %s\n", file.c_str());
            return 1;
        }
        total += entry.data.size() + entry.name.size() + 8;
        entries.push_back(entry);
    }
    if (entries.size() > 0xFFFF || total + 7 > 0xFFFFFFFFull) {
        std::fprintf(stderr, "vorlinde-pack: too many entries or too much data for one archive\n");
        return 1;
    }
    std::string bytes = buildPacArchive(entries);
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    out.close();
    // Testing after close() catches a failed open, a failed write and a failed final flush in one
    // place.
    if (!out) {
        std::fprintf(stderr, "vorlinde-pack: cannot write %s\n", archive);
        return 1;
    }
    return 0;
}

int list(const char* archive)
{
    std::string bytes;
    std::vector<PacEntryInfo> entries;
    if (!readFile(archive, &bytes)) {
        std::fprintf(stderr, "vorlinde-pack: cannot read %s\n", archive);
        return 1;
    }
    // Success means that the index is complete and each entry's data lies inside the file.
    if (!readPacIndex(bytes, &entries)) {
        std::fprintf(stderr, "vorlinde-pack: %s is not a whole archive\n", archive);
        return 1;
    }
    // The offset printed counts from the start of the archive, not from the data base as stored in
    // the index.
    for (const PacEntryInfo& entry : entries)
        std::printf("%-32s %10u %10u\n", entry.name.c_str(), entry.offset, entry.size);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // At least one item is required, so create() never gets a count of zero.
    if (argc >= 4 && std::strcmp(argv[1], "create") == 0)
        return create(argv[2], argc - 3, argv + 3);
    if (argc == 3 && std::strcmp(argv[1], "list") == 0)
        return list(argv[2]);
    std::fprintf(stderr,
                 "usage: vorlinde-pack create ARCHIVE [NAME=]FILE...\n"
                 "       vorlinde-pack list ARCHIVE\n");
    // Wrong usage exits with 2, while a failed create or list exits with 1, so scripts can tell
    // them apart.
    return 2;
}

/*
 * Carries out the file calls by resolving the Windows path to a host path and handing that to the
 * system. crtFopen returns one of three kinds of stream: a translating reader for read-only text
 * modes, a watched stream for write-only modes, or the plain file. Calls that create, remove or
 * rename something then drop the parent folder's listing, so that later lookups do not work from
 * an old one. Opening for writing and renaming first ask the write faults whether the step must
 * fail.
 */
#include "host/win32/crt_files.h"

#include "host/win32/crt_write_faults.h"
#include "host/win32/files.h"
#include "host/win32/path_resolver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Reads of a text-mode stream: CR before LF dropped, Ctrl-Z ends the data;
// seeks go to raw file positions, as fseek with SEEK_SET does on Windows.
struct TextReader {
    // Owned by the reader from a successful openTextReader on, and closed by textClose.
    FILE* raw;
    // Set by a Ctrl-Z byte; reads then give 0 bytes until a seek clears it.
    int ended;
};

ssize_t textRead(void* cookie, char* buffer, size_t size)
{
    TextReader* reader = (TextReader*)cookie;
    size_t produced = 0;
    // A result of 0 means end of file to the C library, so a chunk that shrinks to nothing calls
    // for another read. With size 1 and CR LF next, the first pass drops the CR and the second
    // delivers the LF.
    while (produced == 0 && !reader->ended && size > 0) {
        size_t got = std::fread(buffer, 1, size, reader->raw);
        if (got == 0)
            break;
        for (size_t i = 0; i < got; ++i) {
            char c = buffer[i];
            if (c == 0x1A) {
                reader->ended = 1;
                break;
            }
            if (c == '\r') {
                // The LF may lie beyond this chunk, so one byte is peeked from the raw file and
                // put back. A CR that no LF follows is kept.
                int next = i + 1 < got ? (unsigned char)buffer[i + 1] : std::fgetc(reader->raw);
                if (i + 1 >= got && next != EOF)
                    std::ungetc(next, reader->raw);
                if (next == '\n')
                    continue;
            }
            // Converting in place works because produced never passes i, so no unread byte is
            // overwritten.
            buffer[produced++] = c;
        }
    }
    return (ssize_t)produced;
}

int textSeek(void* cookie, off64_t* position, int whence)
{
    TextReader* reader = (TextReader*)cookie;
    if (fseeko(reader->raw, *position, whence) != 0)
        return -1;
    // The new position may lie before the Ctrl-Z, where there is data to read again.
    reader->ended = 0;
    *position = ftello(reader->raw);
    return 0;
}

int textClose(void* cookie)
{
    TextReader* reader = (TextReader*)cookie;
    int result = std::fclose(reader->raw);
    std::free(reader);
    return result;
}

// Takes over raw in every case: on failure it is closed here, and the caller has nothing left to
// release.
FILE* openTextReader(FILE* raw)
{
    TextReader* reader = (TextReader*)std::malloc(sizeof(TextReader));
    if (reader == nullptr) {
        std::fclose(raw);
        return nullptr;
    }
    reader->raw = raw;
    reader->ended = 0;
    cookie_io_functions_t functions = {textRead, nullptr, textSeek, textClose};
    FILE* stream = fopencookie(reader, "r", functions);
    if (stream == nullptr) {
        std::fclose(raw);
        std::free(reader);
        return nullptr;
    }
    // A buffer of the stream would hold converted bytes that the C library
    // takes for raw positions when it seeks inside it; the raw file keeps its own.
    setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

int isFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FILE* crtFopen(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a'))
        return nullptr;
    char resolved[4096];
    // The last argument is 1 for modes that may create the file, as for a new folder or the target
    // of a rename, and 0 where the file has to exist.
    if (!hostResolvePath(path, resolved, sizeof resolved, mode[0] != 'r'))
        return nullptr;
    // The system's fopen would open a folder for reading without complaint.
    if (isFolder(resolved)) {
        errno = EISDIR;
        return nullptr;
    }
    int update = std::strchr(mode, '+') != nullptr;
    int binary = std::strchr(mode, 'b') != nullptr;
    // Asked before fopen, so a failing step leaves an existing file's contents in place instead of
    // truncating it.
    if (mode[0] != 'r' && hostCrtWriteStepFails()) {
        errno = EACCES;
        return nullptr;
    }
    // Only the first letter and the plus sign reach the system: "rb+" becomes "r+" and "wt"
    // becomes "w".
    char systemMode[4] = {mode[0], update ? '+' : '\0', '\0', '\0'};
    FILE* file = std::fopen(resolved, systemMode);
    if (file == nullptr)
        return nullptr;
    if (mode[0] != 'r')
        hostForgetParentListing(resolved);
    // Update modes get the plain file, without translation.
    if (mode[0] == 'r' && !update && !binary)
        return openTextReader(file);
    return mode[0] != 'r' && !update ? hostCrtWatchWrites(file) : file;
}

int crtMkdir(const char* path)
{
    char resolved[4096];
    if (!hostResolvePath(path, resolved, sizeof resolved, 1))
        return -1;
    if (mkdir(resolved, 0777) != 0)
        return -1;
    hostForgetParentListing(resolved);
    return 0;
}

int crtRemove(const char* path)
{
    char resolved[4096];
    // Files only, as on Windows: a folder of the same name stays.
    if (!hostResolvePath(path, resolved, sizeof resolved, 0) || ::unlink(resolved) != 0)
        return -1;
    hostForgetParentListing(resolved);
    return 0;
}

int crtRename(const char* from, const char* to)
{
    char source[4096];
    char target[4096];
    if (!hostResolvePath(from, source, sizeof source, 0) || !hostResolvePath(to, target, sizeof target, 1))
        return -1;
    // Both paths are resolved by now, so a name that cannot be resolved uses up no step.
    if (hostCrtWriteStepFails()) {
        errno = EIO;
        return -1;
    }
    if (std::rename(source, target) != 0)
        return -1;
    hostForgetParentListing(source);
    hostForgetParentListing(target);
    return 0;
}

int crtAccess(const char* path, int mode)
{
    char resolved[4096];
    if (!hostResolvePath(path, resolved, sizeof resolved, 0))
        return -1;
    // Mode 6 passes only when both checks do: read permission here and the read-only attribute
    // below. Mode 2 tests only existence here.
    const int systemMode = (mode & 4) ? R_OK : F_OK;
    if (access(resolved, systemMode) != 0)
        return -1;
    // Writing is refused by the read-only attribute, as on Windows.
    return (mode & 2) && hostIsReadOnly(resolved) ? -1 : 0;
}

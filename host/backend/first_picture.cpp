/*
 * Appends up to two timestamped lines to a log named by the environment. The state in awaited goes
 * from -1 to 1 and then 0, or straight to 0 without a log, after which calls return before looking
 * at a pixel.
 */
#include "host/backend/first_picture.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// -1 before the first present, 1 while a picture is awaited for the log, 0 after.
int awaited = -1;
const char* logPath = nullptr;

void note(const char* what)
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (FILE* log = std::fopen(logPath, "a")) {
        std::fprintf(log, "%s %lld.%09ld\n", what, (long long)now.tv_sec, now.tv_nsec);
        std::fclose(log);
    }
}

bool holdsPicture(const uint32_t* pixels, int width, int height, int pitchBytes)
{
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes, while the pointer steps in four-byte pixels.
        const uint32_t* row = pixels + (size_t)y * (size_t)(pitchBytes / 4);
        for (int x = 0; x < width; ++x)
            if (row[x] & 0x00FFFFFFu)
                return true;
    }
    return false;
}

} // namespace

void hostNoteFirstPicture(const uint32_t* pixels, int width, int height, int pitchBytes)
{
    if (awaited < 0) {
        logPath = std::getenv("VORLINDE_FIRST_PICTURE_LOG");
        awaited = logPath != nullptr && logPath[0] != '\0';
        if (awaited)
            note("present");
    }
    // A first frame that already holds a picture writes both lines in one call.
    if (!awaited || !holdsPicture(pixels, width, height, pitchBytes))
        return;
    awaited = 0;
    note("picture");
}

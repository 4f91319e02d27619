/*
 * Counts the steps of writing files and decides which of them fails, in one record shared by all
 * streams. Opening and renaming ask hostCrtWriteStepFails directly, while writes and closes reach
 * it through the stream that hostCrtWatchWrites lays over a file.
 */
#include "host/win32/crt_write_faults.h"

#include <cerrno>
#include <cstdlib>

namespace {

struct WriteFaults {
    bool armed;
    bool diskFull;
    int failingStep;
    int steps;
};

WriteFaults& faults()
{
    static WriteFaults state = {false, false, -1, 0};
    return state;
}

// The step is counted before the full disk is looked at, so refused writes count as well.
ssize_t watchedWrite(void* cookie, const char* buffer, size_t size)
{
    // A failed write reports 0 bytes: the C library takes -1 for a count here.
    if (hostCrtWriteStepFails() || faults().diskFull) {
        errno = ENOSPC;
        return 0;
    }
    const size_t written = std::fwrite(buffer, 1, size, (FILE*)cookie);
    // The bytes go through at once, so that a later failing step finds them on disk.
    return std::fflush((FILE*)cookie) == 0 ? (ssize_t)written : 0;
}

int watchedSeek(void* cookie, off64_t* position, int whence)
{
    if (fseeko((FILE*)cookie, *position, whence) != 0)
        return -1;
    *position = ftello((FILE*)cookie);
    return 0;
}

int watchedClose(void* cookie)
{
    const int failed = hostCrtWriteStepFails();
    // The file is closed even when the step must fail, so a simulated failure leaves no open
    // handle.
    const int closed = std::fclose((FILE*)cookie);
    if (failed) {
        errno = EIO;
        return -1;
    }
    return closed;
}

} // namespace

void hostCrtFailWriteStep(int step)
{
    faults().armed = true;
    faults().failingStep = step;
    faults().steps = 0;
}

void hostCrtSetDiskFull(int full) { faults().diskFull = full != 0; }

int hostCrtWriteSteps() { return faults().steps; }

void hostCrtWriteFaultsReset() { faults() = WriteFaults{false, false, -1, 0}; }

int hostCrtWriteStepFails()
{
    WriteFaults& state = faults();
    if (!state.armed)
        return 0;
    // Armed with step 2, three calls see 0, 1 and 2: only the third fails, and later ones pass
    // again. With -1 none matches.
    return state.steps++ == state.failingStep;
}

FILE* hostCrtWatchWrites(FILE* file)
{
    // Decided once per file: one opened before arming stays unwatched.
    if (!faults().armed && !faults().diskFull)
        return file;
    cookie_io_functions_t functions = {nullptr, watchedWrite, watchedSeek, watchedClose};
    FILE* stream = fopencookie(file, "w", functions);
    if (stream == nullptr)
        std::fclose(file);
    return stream;
}

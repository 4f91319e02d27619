/*
 * Marks an open window by an flock on a file named from a hash of its class and title. Acquiring
 * keeps the descriptor open and with it the lock; the query opens the same file, tries the lock
 * and closes it again. The kernel drops the lock when the process ends, so a file left behind does
 * not count as an open window.
 */
#include "host/win32/single_instance.h"

#include "host/backend/backend.h"
#include "host/win32/test_switches.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// FNV-1a over the class name folded to lower case (classes ignore case on
// Windows) and the exact title.
uint64_t lockKey(const char* className, const char* title)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (const char* p = className; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        add(c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c);
    }
    // A zero byte between the two keeps "ab" with "c" apart from "a" with "bc".
    add(0);
    for (const char* p = title; *p; ++p)
        add((unsigned char)*p);
    return hash;
}

int openLockFile(const char* className, const char* title)
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || folder[0] == '\0')
        folder = "/tmp";
    char path[4096];
    int length = std::snprintf(path, sizeof(path), "%s/vorlinde-instance-%016llx.lock", folder,
                               (unsigned long long)lockKey(className, title));
    if (length < 0 || (size_t)length >= sizeof(path))
        return -1;
    // O_CLOEXEC keeps a program started through exec from inheriting the descriptor and holding
    // the lock on.
    return open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

bool locksInUse()
{
    return hostBackend() == HostBackendKind::Sdl || hostTestSwitches().realInstanceLocks;
}

// Does not wait for another holder; only a call broken off by a signal is repeated. errno tells
// the caller why it failed.
int lockNow(int fd)
{
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

int hostInstanceLockAcquire(const char* className, const char* title)
{
    if (className == nullptr || title == nullptr || !locksInUse())
        return -1;
    int fd = openLockFile(className, title);
    if (fd < 0)
        return -1;
    if (!lockNow(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

void hostInstanceLockRelease(int fd)
{
    if (fd >= 0)
        close(fd);  // closing the last descriptor drops the flock
}

int hostInstanceLockHeldElsewhere(const char* className, const char* title)
{
    if (className == nullptr || title == nullptr || !locksInUse())
        return 0;
    int fd = openLockFile(className, title);
    if (fd < 0)
        return 0;
    // errno is read before close can change it. Only EWOULDBLOCK means held. The lock belongs to
    // the opened file, so one taken by this process through hostInstanceLockAcquire counts too.
    int held = !lockNow(fd) && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

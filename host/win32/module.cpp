/*
 * Reports the program's own path: the one set through hostSetModuleFileName if there is one, else
 * the target of /proc/self/exe, converted from UTF-8 to code page 932 into the caller's buffer.
 * Both functions take the override's mutex, so a path is not copied while it is being replaced.
 */
#include "host/win32/module.h"

#include "host/win32/codepage.h"

#include <unistd.h>

#include <cstring>
#include <mutex>

namespace {

struct ModuleOverride {
    std::mutex mutex;
    int set = 0;
    char path[4096] = {};
};

ModuleOverride& moduleOverride()
{
    static ModuleOverride value;
    return value;
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size)
{
    (void)module;
    if (path == nullptr || size == 0)
        return 0;
    path[0] = '\0';
    char own[4096];
    {
        ModuleOverride& value = moduleOverride();
        std::lock_guard<std::mutex> lock(value.mutex);
        if (value.set) {
            std::memcpy(own, value.path, sizeof own);
        } else {
            // readlink writes no terminator, so one byte of the buffer is kept back for it.
            ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
            if (length <= 0)
                return 0;
            own[length] = '\0';
        }
    }
    if (!hostUtf8ToCp932(own, path, size))
        return 0;
    return (DWORD)std::strlen(path);
}

void hostSetModuleFileName(const char* path)
{
    ModuleOverride& value = moduleOverride();
    std::lock_guard<std::mutex> lock(value.mutex);
    // Cleared first, so that null or a path of 4096 bytes or more leaves the real path in force.
    value.set = 0;
    if (path == nullptr || std::strlen(path) >= sizeof value.path)
        return;
    std::memcpy(value.path, path, std::strlen(path) + 1);
    value.set = 1;
}

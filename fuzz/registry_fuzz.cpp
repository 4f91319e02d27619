// The registry file: keys opened, values read by type and size, one written back.
#include <initializer_list>

#include "fuzz/fuzz_support.h"
#include "host/win32/registry.h"

// Names the registry file once, then rewrites it for each input and goes through it with the usual
// calls: open, query and close for each key, and at the end a create and a set. A key that does
// not open is skipped.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    hostSetRegistryFile("registry");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("registry", data, size);
    static const char* const keys[] = {"SOFTWARE\\KORVEL\\Quillmarsh", "SOFTWARE", "Software\\A\\B"};
    for (const char* path : keys) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        for (const char* name : {"Dir", "CD", "InstType", ""}) {
            BYTE value[300];
            DWORD type = 0, valueSize = 0;
            // With no buffer this asks for the type and size alone.
            RegQueryValueExA(key, name, nullptr, &type, nullptr, &valueSize);
            // The size is both input and output: the query above may have changed it, so it is set
            // back to the buffer's 300 bytes before data is copied.
            valueSize = sizeof value;
            RegQueryValueExA(key, name, nullptr, &type, value, &valueSize);
        }
        RegCloseKey(key);
    }
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\A", 0, nullptr, 0, KEY_WRITE, nullptr, &key, &disposition)
        == ERROR_SUCCESS) {
        const DWORD one = 1;
        RegSetValueExA(key, "N", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegCloseKey(key);
    }
    return 0;
}

// The archive index and the lookup of entries in it.
#include "engine/files/pac_archive.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("data.pac", data, size);
    static const char* const names[] = {"start", "START", "_system", "b", ""};
    for (const char* name : names) {
        uint32_t offset = 0, entrySize = 0;
        findInPac("data.pac", name, &offset, &entrySize);
    }
    return 0;
}

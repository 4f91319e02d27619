// The file macros: composed pictures read from "_filemacro".
#include <initializer_list>

#include "engine/graphics/file_macro_list.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("script/_filemacro.txt", data, size);
    FileMacroList macros;
    // A 10-byte input is loaded with entry size 0, then 5. The lookups run whether or not the load
    // succeeded.
    for (uint32_t entrySize : {0u, (uint32_t)(size / 2)}) {
        macros.load("script/_filemacro.txt", 0, entrySize);
        macros.find("fm_a");
        macros.find("FM_TITLE");
        // The list is reused, so it is emptied before the next load.
        macros.clear();
    }
    return 0;
}

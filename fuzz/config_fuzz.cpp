// The configuration reader, loose and as an archive entry, through every getter.
#include <initializer_list>

#include "engine/files/config_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("config.txt", data, size);
    ConfigFile config;
    // The same object is opened twice: from offset 0 with size 0, then from offset 3 with half the
    // input's size. A 4-byte input gives offset 3 and size 2, a range that runs past the file's
    // end.
    for (uint32_t start : {0u, 3u}) {
        if (!config.open("config.txt", start, start ? (uint32_t)(size / 2) : 0))
            continue;
        char text[64];
        uint32_t number = 0;
        uint8_t byte = 0;
        uint16_t word = 0;
        config.getRaw("GAMESYSTEM", "TITLE", text, sizeof text);
        config.getString("SAVE", "SAVE_AUTO_POS", text, sizeof text);
        // A two-byte buffer and an empty key exercise the smallest cases of the string getter.
        config.getString("A", "", text, 2);
        config.getInt("SAVE", "SAVE_PAGE_MAX", &number);
        config.getByte("GAMESYSTEM", "SAVE_TYPE", &byte);
        config.getShort("A", "B", &word);
        config.getHex("COLOR", "C", &number);
    }
    return 0;
}

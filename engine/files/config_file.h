// Reader of the INI-style configuration files, loose or inside an archive
// entry. Nothing is cached: every getter rescans the data.
#pragma once

#include <cstddef>
#include <cstdint>

class ConfigFile {
public:
    ConfigFile();
    virtual ~ConfigFile();

    // Binds the reader to a file, or to the entry at startOffset of entrySize
    // bytes (0: to the end of the file). 0, keeping the previous binding, when
    // the file does not exist or the path does not fit.
    int open(const char* path, uint32_t startOffset, uint32_t entrySize = 0);

    // The value of key in section, trimmed, into output. The output is cleared
    // unless the file cannot be opened. 0 when the key is missing or its value
    // does not fit.
    int getRaw(const char* section, const char* key, char* output, size_t outputSize);
    int getString(const char* section, const char* key, char* output, size_t outputSize);
    // Numeric getters leave the output untouched when the key is missing;
    // an empty value stores 0.
    int getInt(const char* section, const char* key, uint32_t* output);
    int getByte(const char* section, const char* key, uint8_t* output);
    int getShort(const char* section, const char* key, uint16_t* output);
    int getHex(const char* section, const char* key, uint32_t* output);

    char path[292];
    uint32_t startOffset;
    uint32_t entrySize;
};

#include "game/save/save_slots.h"

#include <cstdio>

namespace {

int formatPath(char* output, size_t outputSize, const char* format, const char* folder, uint32_t slot)
{
    // Three digits name every slot; a larger number would make a fourth. No
    // save folder: nowhere to save.
    if (slot > QuickSaveSlot || folder[0] == '\0')
        return 0;
    const int length = std::snprintf(output, outputSize, format, folder, slot);
    return length > 0 && (size_t)length < outputSize;
}

} // namespace

int saveDataPath(char* output, size_t outputSize, const char* folder, uint32_t slot)
{
    return formatPath(output, outputSize, "%ssavedata.%03u", folder, slot);
}

int thumbnailPath(char* output, size_t outputSize, const char* folder, uint32_t slot)
{
    return formatPath(output, outputSize, "%ssavedata%03u.bmp", folder, slot);
}

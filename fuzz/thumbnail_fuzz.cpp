// The save thumbnails: the 24-bit BMP reader of the slot screens.
#include "engine/files/bitmap_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("savedata001.bmp", data, size);
    Bitmap bitmap;
    bitmap.loadBmp("savedata001.bmp");
    return 0;
}

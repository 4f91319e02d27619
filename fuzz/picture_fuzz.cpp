// One reader of the texture-file loader, chosen by PICTURE_DECODER when built.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "host/d3d9/image_decode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedImage image;
    PICTURE_DECODER(data, size, image);
    free(image.pixels);
    return 0;
}

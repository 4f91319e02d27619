// The system picture format: its header, then its planes into a locked texture.
#include <cstdlib>
#include <vector>

#include "engine/graphics/grp_image.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GrpImage image;
    // As the texture loader does, pictures the device cannot take are not decoded.
    if (!image.readHeader(data, size) || image.width > 4096 || image.height > 4096)
        return 0;
    image.fillColour();
    // The texture is as large as the picture, with a pitch of its own.
    const uint32_t pitch = image.width * 4u + 16u;
    std::vector<uint8_t> bits((size_t)pitch * image.height);
    image.decode(data, size, bits.data(), pitch, image.height);
    return 0;
}

// vorlinde-grp: turns PNG pictures into GRP pictures for the game's data.
//
//   vorlinde-grp [--opaque|--alpha] [--bottom-up] [--full] in.png out.grp
//
// Without --opaque or --alpha the picture gets an alpha plane only when one of
// its pixels is not fully opaque. --full stores the whole picture instead of
// the bounding box of the pixels that differ from the decoder's fill.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/vorlinde-grp/grp_encoder.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: vorlinde-grp [--opaque|--alpha] [--bottom-up] [--full] in.png out.grp\n");
    return 2;
}

// Reads the PNG as 0xAARRGGBB pixels (bytes blue, green, red, alpha).
bool readPng(const char* path, std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "vorlinde-grp: %s: %s\n", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    width = image.width;
    height = image.height;
    pixels.assign((size_t)width * height, 0);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "vorlinde-grp: %s: %s\n", path, image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    GrpEncodeOptions options;
    int alphaChoice = -1; // -1 from the picture, 0 opaque, 1 alpha
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--opaque") == 0)
            alphaChoice = 0;
        else if (std::strcmp(argv[arg], "--alpha") == 0)
            alphaChoice = 1;
        else if (std::strcmp(argv[arg], "--bottom-up") == 0)
            options.bottomUp = true;
        else if (std::strcmp(argv[arg], "--full") == 0)
            options.crop = false;
        else
            return usage();
    }
    if (argc - arg != 2)
        return usage();

    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    if (!readPng(argv[arg], pixels, width, height))
        return 1;
    if (alphaChoice < 0) {
        alphaChoice = 0;
        for (uint32_t p : pixels)
            if ((p >> 24) != 0xFF) {
                alphaChoice = 1;
                break;
            }
    }
    options.withAlpha = alphaChoice == 1;

    const std::vector<uint8_t> grp = encodeGrp(pixels, width, height, options);
    if (grp.empty()) {
        std::fprintf(stderr, "vorlinde-grp: %s: pictures are at most 65535 pixels a side\n", argv[arg]);
        return 1;
    }
    FILE* out = std::fopen(argv[arg + 1], "wb");
    if (out == nullptr) {
        std::perror(argv[arg + 1]);
        return 1;
    }
    const bool written = std::fwrite(grp.data(), 1, grp.size(), out) == grp.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "vorlinde-grp: %s: write failed\n", argv[arg + 1]);
        std::remove(argv[arg + 1]);
        return 1;
    }
    return 0;
}

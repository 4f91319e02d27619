// Seeds that need an encoder library: JPEG pictures (baseline, progressive,
// grey, subsampled) through libjpeg and Ogg Vorbis sounds through the tests'
// encoder. Usage: fuzz_media_seeds JPEG_FOLDER OGG_FOLDER
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <jpeglib.h>

#include "tests/support/sound_files.h"

namespace {

// Builds each seed in memory and then writes it out whole: libjpeg compresses a computed pattern
// into pictures, oggTone returns finished sounds, and both go through writeFile. The results are
// joined into one flag, so after the first failure no later file is written and main returns 1.
// Both folders must exist beforehand, as fopen makes none.
bool writeFile(const std::string& path, const unsigned char* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr && std::fwrite(data, 1, size, file) == size;
    // fclose flushes what is still buffered, so a full disk may show only here.
    if (file != nullptr && std::fclose(file) != 0)
        ok = false;
    return ok;
}

bool writeJpeg(const std::string& path, int width, int height, int components, bool progressive, int sampling)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = (JDIMENSION)width;
    info.image_height = (JDIMENSION)height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the colour space set above and overwrite quality and sampling, so
    // this call stands between them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    // Component 0 is luma: a factor of 2 against the chroma's 1 halves the chroma both ways.
    if (components == 3)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = sampling;
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row((size_t)width * components);
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = (unsigned char)(i * 7 + info.next_scanline * 13);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bool ok = writeFile(path, out, outSize);
    // libjpeg allocated this buffer, since out began as null, and jpeg_destroy_compress leaves it
    // to the caller.
    free(out);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_media_seeds JPEG_FOLDER OGG_FOLDER\n");
        return 2;
    }
    const std::string jpeg = argv[1], ogg = argv[2];
    bool ok = writeJpeg(jpeg + "/baseline.jpg", 16, 8, 3, false, 1) && writeJpeg(jpeg + "/progressive.jpg", 24, 17, 3, true, 2)
              && writeJpeg(jpeg + "/grey.jpg", 9, 9, 1, false, 1) && writeJpeg(jpeg + "/subsampled.jpg", 33, 5, 3, false, 2);
    for (const auto& [name, channels, rate, frames] :
        {std::tuple<const char*, int, int, int>{"mono.ogg", 1, 22050, 2000}, {"stereo.ogg", 2, 44100, 800}}) {
        const std::string bytes = oggTone(channels, rate, frames);
        ok = ok && writeFile(ogg + "/" + name, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    if (!ok) {
        std::fprintf(stderr, "fuzz_media_seeds: a seed could not be written\n");
        return 1;
    }
    return 0;
}

// vorlinde-music: a WAVE file (44100 Hz, 16-bit, stereo PCM) to the engine's
// looping music file: one unused byte, the loop start and the data length in
// bytes (32-bit little-endian), then the samples.
//
//     vorlinde-music in.wav out.snd [LOOP_START_FRAME]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each byte is widened before its shift, so a top byte of 0x80 or more never lands in the sign bit
// of an int.
uint32_t u32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

uint16_t u16(const unsigned char* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

// Appends to the vector, so the caller passes an empty one.
bool readFile(const char* path, std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return false;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // A read of zero bytes means either the end or an error, and the stream can only be asked
    // which before it is closed.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

int fail(const char* message, const char* detail)
{
    std::fprintf(stderr, "vorlinde-music: %s%s\n", message, detail);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return fail("usage: vorlinde-music in.wav out.snd [LOOP_START_FRAME]", "");
    std::vector<unsigned char> wav;
    if (!readFile(argv[1], wav))
        return fail("cannot read ", argv[1]);
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file: ", argv[1]);

    // Any chunk layout is read here; the engine itself takes only the canonical one.
    const unsigned char* format = nullptr;
    // Both pointers point into wav, which must stay unchanged until the samples are written. If a
    // chunk type occurs twice, the later one wins.
    const unsigned char* data = nullptr;
    uint32_t dataBytes = 0;
    for (size_t at = 12; at + 8 <= wav.size();) {
        const uint32_t size = u32(&wav[at + 4]);
        // The loop condition guarantees at + 8 <= wav.size(), so this subtraction cannot wrap,
        // whereas adding size to at could on a 32-bit size_t.
        if (size > wav.size() - at - 8)
            return fail("a chunk runs past the end of ", argv[1]);
        if (std::memcmp(&wav[at], "fmt ", 4) == 0 && size >= 16)
            format = &wav[at + 8];
        else if (std::memcmp(&wav[at], "data", 4) == 0) {
            data = &wav[at + 8];
            dataBytes = size;
        }
        // Chunks start at even offsets, so an odd one is followed by a pad byte: size 5 advances 8
        // + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (format == nullptr || data == nullptr)
        return fail("no format or data chunk in ", argv[1]);
    if (u16(format) != 1 || u16(format + 2) != 2 || u32(format + 4) != 44100 || u16(format + 14) != 16)
        return fail("music must be 44100 Hz 16-bit stereo PCM: ", argv[1]);

    // A frame is two 16-bit samples, 4 bytes, and a partial one at the end is dropped: 10 bytes
    // become 8.
    dataBytes -= dataBytes % 4;
    if (dataBytes == 0)
        return fail("no samples in ", argv[1]);
    uint64_t loopFrame = 0;
    if (argc == 4) {
        char* end = nullptr;
        loopFrame = std::strtoull(argv[3], &end, 10);
        // Rejects text without digits, trailing characters and frames beyond the last; 8 data
        // bytes allow frames 0 and 1.
        if (end == argv[3] || *end != '\0' || loopFrame >= dataBytes / 4)
            return fail("the loop start must be a frame inside the samples: ", argv[3]);
    }

    unsigned char header[9] = {0};
    // The range check keeps this product below dataBytes, so it fits 32 bits. Frame 100 becomes
    // 400, stored as 90 01 00 00 in hexadecimal.
    const uint32_t loopBytes = (uint32_t)(loopFrame * 4);
    for (int i = 0; i < 4; ++i) {
        header[1 + i] = (unsigned char)(loopBytes >> (8 * i));
        header[5 + i] = (unsigned char)(dataBytes >> (8 * i));
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr)
        return fail("cannot write ", argv[2]);
    const bool written = std::fwrite(header, 1, sizeof header, out) == sizeof header
                         && std::fwrite(data, 1, dataBytes, out) == dataBytes;
    // Closing comes first in the condition so that it happens even after a failed write, and
    // because buffered bytes may fail only then. A partial file is removed.
    if (std::fclose(out) != 0 || !written) {
        std::remove(argv[2]);
        return fail("cannot write ", argv[2]);
    }
    return 0;
}

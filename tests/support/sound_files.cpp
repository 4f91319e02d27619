/*
 * Builds sound data in memory and measures what the headless mixer puts out. The WAVE and looping
 * PCM builders write their headers field by field through appendU16 and appendU32, so the bytes
 * are little-endian on any host. The tone is encoded with libvorbis and framed into Ogg pages,
 * which appendPage collects. A std::string serves as the byte buffer throughout and may hold zero
 * bytes.
 */
#include "tests/support/sound_files.h"

#include <vorbis/vorbisenc.h>

#include "host/dsound/dsound_test_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

void appendU16(std::string& s, uint16_t v)
{
    s.push_back((char)(v & 0xff));
    s.push_back((char)(v >> 8));
}

void appendU32(std::string& s, uint32_t v)
{
    appendU16(s, (uint16_t)(v & 0xffff));
    appendU16(s, (uint16_t)(v >> 16));
}

void appendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), page.header_len);
    out.append(reinterpret_cast<const char*>(page.body), page.body_len);
}

}  // namespace

// Overwrites four existing bytes and never grows the string, so offset + 4 must not exceed its
// size.
void putU32(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = (char)((value >> (8 * i)) & 0xff);
}

std::string waveFile(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits,
                     const std::string& samples)
{
    std::string s = "RIFF";
    // The RIFF size leaves out its own eight bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    appendU32(s, 36 + (uint32_t)samples.size());
    s += "WAVEfmt ";
    appendU32(s, 16);
    appendU16(s, formatTag);
    appendU16(s, channels);
    appendU32(s, rate);
    appendU32(s, rate * channels * bits / 8);
    appendU16(s, (uint16_t)(channels * bits / 8));
    appendU16(s, bits);
    s += "data";
    appendU32(s, (uint32_t)samples.size());
    return s + samples;
}

std::string loopingPcmFile(uint32_t loopStart, uint32_t dataLength, const std::string& samples)
{
    std::string s(1, '\0');
    appendU32(s, loopStart);
    appendU32(s, dataLength);
    return s + samples;
}

std::string stereoPattern(int firstFrame, int frames)
{
    std::string s;
    s.reserve((size_t)frames * 4);
    for (int i = firstFrame; i < firstFrame + frames; ++i) {
        // Frame 1 gives 40503 and frame 2 gives 81006 - 65536 = 15470. The right channel is the
        // complement, so swapped channels show up.
        const uint16_t v = (uint16_t)(i * 40503u);  // odd multiplier: a permutation of 16 bits
        appendU16(s, v);
        appendU16(s, (uint16_t)~v);
    }
    return s;
}

std::string oggTone(int channels, int rate, int frames)
{
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, 0.1f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::string out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the header packets out even when a page is not full, so that audio starts on
    // a fresh page, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    int fed = 0;
    bool ended = false;
    while (!ended) {
        // 2500 frames are fed as 1024, 1024 and 452; the next chunk is 0, which tells the encoder
        // that the input has ended.
        const int chunk = std::min(1024, frames - fed);
        if (chunk > 0) {
            float** buffers = vorbis_analysis_buffer(&dsp, chunk);
            // The phase counts from the start of the tone, not of the chunk, so the sine has no
            // jump between chunks.
            for (int i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffers[c][i] = 0.5f * (float)std::sin(6.283185307179586 * 440.0 * (fed + i) / rate);
            vorbis_analysis_wrote(&dsp, chunk);
            fed += chunk;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    // The outer loop ends on the page marked as last, which comes after the
                    // zero-length write has drained the encoder.
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
    }
    // The block and the encoder state refer to the info, so it is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

int loudestMixedSample(int frames)
{
    std::vector<int16_t> out(2 * (size_t)frames);
    hostHeadlessMixAudio(out.data(), frames);
    int loudest = 0;
    for (int16_t sample : out)
        loudest = std::max(loudest, std::abs((int)sample));
    return loudest;
}

// Thin forwarding of the engine's vorbisfile calls to libvorbisfile.
#include "host/vorbis/vorbis_file.h"

// The library's own static callback records are not used here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <new>

namespace {

// The heap block behind an open decoder: the library's state, and the converted record that
// ov_info hands out.
struct DecoderState {
    ::OggVorbis_File file;
    vorbis::vorbis_info info;
};

// Null covers both a missing decoder and one that holds no open stream, so the callers need a
// single check.
DecoderState* stateOf(vorbis::OggVorbis_File* decoder)
{
    return decoder != nullptr ? static_cast<DecoderState*>(decoder->state) : nullptr;
}

// Opens into fresh state; keeps it only on success.
template <typename Open>
int openWith(vorbis::OggVorbis_File* decoder, Open open)
{
    if (decoder == nullptr)
        return OV_EFAULT;
    // The nothrow form turns a lack of memory into an error code instead of an exception.
    DecoderState* state = new (std::nothrow) DecoderState();
    if (state == nullptr)
        return OV_EFAULT;
    const int result = open(&state->file);
    // A failed open has already released what the library built and leaves the data source to the
    // caller, so only the block itself is freed. The null state makes later calls treat the
    // decoder as unopened.
    if (result != 0) {
        delete state;
        decoder->state = nullptr;
        return result;
    }
    decoder->state = state;
    return 0;
}

}  // namespace

namespace vorbis {

int ov_open(FILE* file, OggVorbis_File* decoder, const char* initial, long initialBytes)
{
    // Answered before openWith runs, so the decoder keeps whatever state it had.
    if (file == nullptr)
        return OV_EREAD;
    return openWith(decoder, [&](::OggVorbis_File* vf) {
        return ::ov_open(file, vf, initial, initialBytes);
    });
}

int ov_open_callbacks(void* source, OggVorbis_File* decoder, const char* initial,
                      long initialBytes, ov_callbacks callbacks)
{
    ::ov_callbacks real = {callbacks.read_func, callbacks.seek_func, callbacks.close_func,
                           callbacks.tell_func};
    return openWith(decoder, [&](::OggVorbis_File* vf) {
        return ::ov_open_callbacks(source, vf, initial, initialBytes, real);
    });
}

vorbis_info* ov_info(OggVorbis_File* decoder, int link)
{
    DecoderState* state = stateOf(decoder);
    if (state == nullptr)
        return nullptr;
    ::vorbis_info* info = ::ov_info(&state->file, link);
    if (info == nullptr)
        return nullptr;
    // The library's record is a different type, so the fields are copied into one owned by the
    // decoder. Its address is the same for every link: asking for link 1 overwrites what a pointer
    // from link 0 shows. It holds until ov_clear.
    state->info.channels = info->channels;
    state->info.rate = info->rate;
    return &state->info;
}

double ov_time_total(OggVorbis_File* decoder, int link)
{
    DecoderState* state = stateOf(decoder);
    return state != nullptr ? ::ov_time_total(&state->file, link) : OV_EINVAL;
}

int64_t ov_pcm_total(OggVorbis_File* decoder, int link)
{
    DecoderState* state = stateOf(decoder);
    return state != nullptr ? ::ov_pcm_total(&state->file, link) : OV_EINVAL;
}

long ov_read(OggVorbis_File* decoder, char* destination, int length, int bigEndian,
             int wordSize, int isSigned, int* bitstream)
{
    DecoderState* state = stateOf(decoder);
    if (state == nullptr)
        return OV_EINVAL;
    // One call may deliver fewer bytes than asked for before the end of the stream, so a caller
    // that wants a full buffer has to loop.
    return ::ov_read(&state->file, destination, length, bigEndian, wordSize, isSigned, bitstream);
}

// A decoder without state gives 0, so clearing twice does nothing the second time.
int ov_clear(OggVorbis_File* decoder)
{
    DecoderState* state = stateOf(decoder);
    if (state == nullptr)
        return 0;
    ::ov_clear(&state->file);
    // The library's state lies inside this block, so it has to be cleared before the block goes.
    delete state;
    decoder->state = nullptr;
    return 0;
}

}  // namespace vorbis

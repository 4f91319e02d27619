// The vorbisfile calls that the engine decodes Ogg Vorbis with, under their
// own names in namespace vorbis, over libvorbisfile. A decoder is opaque: the
// library's own state lives on the heap from an open until ov_clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vorbis {

struct OggVorbis_File {
    void* state = nullptr;
};

struct vorbis_info {
    int channels;
    long rate;
};

// The data-source callbacks, in the library's order.
struct ov_callbacks {
    size_t (*read_func)(void* destination, size_t size, size_t count, void* source);
    int (*seek_func)(void* source, int64_t offset, int whence);
    int (*close_func)(void* source);
    long (*tell_func)(void* source);
};

// 0 on success. On failure the caller still owns the file; on success the
// decoder does, and ov_clear closes it.
int ov_open(FILE* file, OggVorbis_File* decoder, const char* initial, long initialBytes);
int ov_open_callbacks(void* source, OggVorbis_File* decoder, const char* initial,
                      long initialBytes, ov_callbacks callbacks);
// link -1: the current link. Null when there is none.
vorbis_info* ov_info(OggVorbis_File* decoder, int link);
// Length in seconds, or a negative error.
double ov_time_total(OggVorbis_File* decoder, int link);
// Length in sample frames, or a negative error.
int64_t ov_pcm_total(OggVorbis_File* decoder, int link);
// Decodes up to `length` bytes; the count, 0 at the end, or a negative error.
long ov_read(OggVorbis_File* decoder, char* destination, int length, int bigEndian,
             int wordSize, int isSigned, int* bitstream);
int ov_clear(OggVorbis_File* decoder);

}  // namespace vorbis

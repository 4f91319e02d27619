// Host-internal: the FFmpeg functions the movie decoder calls, loaded with
// dlopen on the first movie, so a game that plays none never pays for
// loading the libraries. The headers give the types; the sonames follow
// the headers' major versions.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// X(library index, function): 0 avutil, 1 swresample, 2 swscale, 3 avcodec, 4 avformat.
#define HOST_FFMPEG_FUNCTIONS(X)                                                                   \
    X(0, av_log_set_level) X(0, av_dict_set) X(0, av_dict_free) X(0, av_frame_alloc)               \
    X(0, av_frame_free) X(0, av_frame_unref) X(0, av_rescale) X(0, av_rescale_q) X(0, av_max_alloc) \
    X(1, swr_alloc_set_opts2) X(1, swr_init) X(1, swr_free) X(1, swr_convert)                      \
    X(1, swr_get_out_samples) X(2, sws_getCachedContext) X(2, sws_scale) X(2, sws_freeContext)    \
    X(3, av_packet_alloc) X(3, av_packet_free) X(3, av_packet_unref) X(3, av_packet_move_ref)     \
    X(3, avcodec_alloc_context3) X(3, avcodec_free_context) X(3, avcodec_parameters_to_context)  \
    X(3, avcodec_open2) X(3, avcodec_send_packet) X(3, avcodec_receive_frame)                    \
    X(3, avcodec_flush_buffers) X(4, avformat_open_input) X(4, avformat_close_input)             \
    X(4, avformat_find_stream_info) X(4, av_find_best_stream) X(4, av_read_frame)                \
    X(4, av_seek_frame) X(4, avformat_seek_file)

struct HostFfmpeg {
#define HOST_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    HOST_FFMPEG_FUNCTIONS(HOST_FFMPEG_MEMBER)
#undef HOST_FFMPEG_MEMBER
};

// The loaded functions; null, after one line on standard error, when a
// library or a function is missing (movies then fail to open).
const HostFfmpeg* hostFfmpeg();

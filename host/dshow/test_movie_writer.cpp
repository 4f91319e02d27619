/*
 * Writes a small AVI test movie: flat grey MJPEG pictures that brighten frame by frame, with an
 * optional stereo PCM track held at one sample value. The streams are set up and opened first,
 * then the header goes out, then each picture is encoded and followed by its share of sound, and
 * at the end the encoders are flushed. Writer owns the libav objects, so an early return releases
 * them through its destructor, which also finishes the file.
 */
#include <string>

#include "host/dshow/dshow_test_controls.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// The pointers start null and the free calls accept null, so the destructor copes with a setup
// that stopped at any point.
struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVCodecContext* soundCodec = nullptr;
    AVFrame* soundFrame = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int headerWritten = 0;

    ~Writer()
    {
        // A trailer is valid only after a header and needs the format context and its open file,
        // so it comes before the clean-up.
        if (headerWritten)
            av_write_trailer(format);
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_frame_free(&soundFrame);
        avcodec_free_context(&codec);
        avcodec_free_context(&soundCodec);
        if (format != nullptr) {
            avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Moves finished packets from one encoder into the file. Returns 1 when the encoder wants more
    // input or is fully flushed, 0 on an error.
    int drain(AVCodecContext* from, AVStream* stream)
    {
        for (;;) {
            int got = avcodec_receive_packet(from, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return 1;
            if (got < 0)
                return 0;
            // Encoder ticks become stream ticks: pts 3 at 1/25 s becomes 120 if the stream counts
            // in 1/1000 s.
            av_packet_rescale_ts(packet, from->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return 0;
        }
    }
};

} // namespace

int hostDshowWriteTestMovie(const char* path, int width, int height, int frames, int fps,
                            int soundLevel)
{
    // Both sizes must be even because the 4:2:0 colour planes are half as wide and high; OR-ing
    // them exposes an odd one.
    if (path == nullptr || width <= 0 || height <= 0 || (width | height) & 1 || frames <= 0
        || fps <= 0)
        return 0;
    Writer w;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (encoder == nullptr || avformat_alloc_output_context2(&w.format, nullptr, "avi", path) < 0)
        return 0;
    AVStream* stream = avformat_new_stream(w.format, nullptr);
    w.codec = avcodec_alloc_context3(encoder);
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (stream == nullptr || w.codec == nullptr || w.frame == nullptr || w.packet == nullptr)
        return 0;
    w.codec->width = width;
    w.codec->height = height;
    w.codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
    w.codec->time_base = AVRational{1, fps};
    stream->time_base = w.codec->time_base;
    if (avcodec_open2(w.codec, encoder, nullptr) < 0
        || avcodec_parameters_from_context(stream->codecpar, w.codec) < 0)
        return 0;
    AVStream* soundStream = nullptr;
    const int soundRate = 44100;
    // At 25 fps this is 1764 samples per channel for each picture.
    const int soundPerFrame = soundRate / fps;
    if (soundLevel != 0) {
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        soundStream = avformat_new_stream(w.format, nullptr);
        w.soundCodec = pcm ? avcodec_alloc_context3(pcm) : nullptr;
        w.soundFrame = av_frame_alloc();
        if (soundStream == nullptr || w.soundCodec == nullptr || w.soundFrame == nullptr)
            return 0;
        w.soundCodec->sample_fmt = AV_SAMPLE_FMT_S16;
        w.soundCodec->sample_rate = soundRate;
        w.soundCodec->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        w.soundCodec->time_base = AVRational{1, soundRate};
        soundStream->time_base = w.soundCodec->time_base;
        if (avcodec_open2(w.soundCodec, pcm, nullptr) < 0
            || avcodec_parameters_from_context(soundStream->codecpar, w.soundCodec) < 0)
            return 0;
        w.soundFrame->format = AV_SAMPLE_FMT_S16;
        w.soundFrame->sample_rate = soundRate;
        w.soundFrame->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        w.soundFrame->nb_samples = soundPerFrame;
        if (av_frame_get_buffer(w.soundFrame, 0) < 0)
            return 0;
    }
    // Both streams must exist before the header. Writing it may change their time bases, which is
    // why drain reads them afresh.
    if (avio_open(&w.format->pb, path, AVIO_FLAG_WRITE) < 0
        || avformat_write_header(w.format, nullptr) < 0)
        return 0;
    w.headerWritten = 1;
    w.frame->format = w.codec->pix_fmt;
    w.frame->width = width;
    w.frame->height = height;
    if (av_frame_get_buffer(w.frame, 0) < 0)
        return 0;
    for (int k = 0; k < frames; ++k) {
        // The encoder may still hold the last picture's data; this gives the frame its own copy
        // before it is overwritten.
        if (av_frame_make_writable(w.frame) < 0)
            return 0;
        // Picture 0 has level 32, picture 1 has 56 and picture 8 has 224; from picture 9 on the
        // cap of 232 holds.
        int level = 32 + 24 * k > 232 ? 232 : 32 + 24 * k;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                w.frame->data[0][y * w.frame->linesize[0] + x] = (uint8_t)level;
        }
        for (int plane = 1; plane < 3; ++plane) {
            for (int y = 0; y < height / 2; ++y) {
                for (int x = 0; x < width / 2; ++x)
                    w.frame->data[plane][y * w.frame->linesize[plane] + x] = 128;
            }
        }
        w.frame->pts = k;
        if (avcodec_send_frame(w.codec, w.frame) < 0 || !w.drain(w.codec, stream))
            return 0;
        if (soundStream != nullptr) {
            if (av_frame_make_writable(w.soundFrame) < 0)
                return 0;
            int16_t* samples = reinterpret_cast<int16_t*>(w.soundFrame->data[0]);
            for (int i = 0; i < soundPerFrame * 2; ++i)
                samples[i] = (int16_t)soundLevel;
            // Sound time counts in samples: picture 3 at 25 fps starts at 5292.
            w.soundFrame->pts = (int64_t)k * soundPerFrame;
            if (avcodec_send_frame(w.soundCodec, w.soundFrame) < 0
                || !w.drain(w.soundCodec, soundStream))
                return 0;
        }
    }
    // A null frame tells an encoder that no more input comes, so drain then empties it to the end.
    if (soundStream != nullptr
        && (avcodec_send_frame(w.soundCodec, nullptr) < 0 || !w.drain(w.soundCodec, soundStream)))
        return 0;
    return avcodec_send_frame(w.codec, nullptr) >= 0 && w.drain(w.codec, stream);
}

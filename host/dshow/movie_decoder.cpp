#include "host/dshow/movie_decoder.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "host/dshow/ffmpeg_library.h"

// Pictures larger than this are refused: the data is not trusted.
static const int maxSide = 4096;
// Demuxers of plain movie files only: playlist formats could reach other files.
// Sound decoded ahead of its time is held up to this many stereo frames (a
// minute); a file that puts more before its pictures loses the excess.
static const size_t maxAudioFrames = 44100 * 60;
static const int audioRate = 44100;
// Picture packets held while reading on for sound.
static const size_t maxHeldPackets = 512;
static const char* const movieFormats =
    "avi,mpeg,mpegts,mpegvideo,m4v,mov,mp4,matroska,webm,asf,ogg,flv,mjpeg,h264,hevc";

struct HostMovieStreams {
    const HostFfmpeg* av = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    int draining = 0;
    int64_t lastMs = -1;
    int64_t stepMs = 40;

    AVCodecContext* audioCodec = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* audioFrame = nullptr;
    int audioStream = -1;
    // What the resampler is set up to take; 0 channels: nothing.
    int inputChannels = 0;
    int inputFormat = -1;
    int inputRate = 0;
    std::vector<int16_t> audio;  // interleaved stereo
    size_t audioRead = 0;        // in samples
    std::deque<AVPacket*> held;  // picture packets read ahead for the sound
    int endOfFile = 0;
};

namespace {

void dropHeld(HostMovieStreams& s)
{
    for (AVPacket* packet : s.held)
        s.av->av_packet_free(&packet);
    s.held.clear();
}

void closeAudio(HostMovieStreams& s)
{
    dropHeld(s);
    s.av->swr_free(&s.resampler);
    s.av->av_frame_free(&s.audioFrame);
    s.av->avcodec_free_context(&s.audioCodec);
    s.audioStream = -1;
}

// Sets the resampler up for sound of this layout, format and rate; 0 (and it
// takes nothing) when it cannot be.
int setUpResampler(HostMovieStreams& s, AVChannelLayout* layout, int format, int rate)
{
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    s.inputChannels = 0;
    if (rate <= 0 || layout->nb_channels <= 0
        || s.av->swr_alloc_set_opts2(&s.resampler, &stereo, AV_SAMPLE_FMT_S16, audioRate, layout,
                                     (AVSampleFormat)format, rate, 0, nullptr) < 0
        || s.av->swr_init(s.resampler) < 0)
        return 0;
    s.inputChannels = layout->nb_channels;
    s.inputFormat = format;
    s.inputRate = rate;
    return 1;
}

// The sound is optional: a file whose sound cannot be decoded plays silent.
void openAudio(HostMovieStreams& s)
{
    const AVCodec* decoder = nullptr;
    int index = s.av->av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.stream, &decoder, 0);
    if (index < 0 || decoder == nullptr)
        return;
    s.audioCodec = s.av->avcodec_alloc_context3(decoder);
    s.audioFrame = s.av->av_frame_alloc();
    if (s.audioCodec == nullptr || s.audioFrame == nullptr
        || s.av->avcodec_parameters_to_context(s.audioCodec, s.format->streams[index]->codecpar) < 0
        || s.av->avcodec_open2(s.audioCodec, decoder, nullptr) < 0
        || !setUpResampler(s, &s.audioCodec->ch_layout, s.audioCodec->sample_fmt, s.audioCodec->sample_rate)) {
        closeAudio(s);
        return;
    }
    s.audioStream = index;
}

void keepAudio(HostMovieStreams& s, const uint8_t** input, int inputFrames)
{
    // Samples already taken are dropped before the store grows.
    if (s.audioRead > 0 && s.audioRead * 2 >= s.audio.size()) {
        s.audio.erase(s.audio.begin(), s.audio.begin() + (long)s.audioRead);
        s.audioRead = 0;
    }
    int room = s.av->swr_get_out_samples(s.resampler, inputFrames);
    size_t held = (s.audio.size() - s.audioRead) / 2;
    if (room <= 0 || held + (size_t)room > maxAudioFrames) {
        s.av->swr_convert(s.resampler, nullptr, 0, input, inputFrames);  // keeps its state in step
        return;
    }
    size_t old = s.audio.size();
    s.audio.resize(old + (size_t)room * 2);
    uint8_t* out = reinterpret_cast<uint8_t*>(s.audio.data() + old);
    int made = s.av->swr_convert(s.resampler, &out, room, input, inputFrames);
    s.audio.resize(old + (size_t)(made > 0 ? made : 0) * 2);
}

// Decodes what the sound decoder gives for one packet (null: the end).
void decodeAudio(HostMovieStreams& s, const AVPacket* packet)
{
    if (s.av->avcodec_send_packet(s.audioCodec, packet) < 0 && packet != nullptr)
        return;  // a damaged sound packet is skipped
    while (s.av->avcodec_receive_frame(s.audioCodec, s.audioFrame) >= 0) {
        // A frame has as many planes as its own channels: the sound of a
        // stream that changes them (MPEG sound may go from stereo to mono)
        // is resampled anew, never read as the old layout.
        AVFrame* frame = s.audioFrame;
        if ((frame->ch_layout.nb_channels == s.inputChannels && frame->format == s.inputFormat
             && frame->sample_rate == s.inputRate)
            || setUpResampler(s, &frame->ch_layout, frame->format, frame->sample_rate))
            keepAudio(s, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        s.av->av_frame_unref(s.audioFrame);
    }
}

} // namespace

HostMovieDecoder::~HostMovieDecoder()
{
    close();
}

void HostMovieDecoder::close()
{
    if (streams == nullptr)
        return;
    HostMovieStreams& s = *streams;
    closeAudio(s);
    s.av->sws_freeContext(s.scaler);
    s.av->av_frame_free(&s.frame);
    s.av->av_packet_free(&s.packet);
    s.av->avcodec_free_context(&s.codec);
    s.av->avformat_close_input(&s.format);
    delete streams;
    streams = nullptr;
}

int HostMovieDecoder::open(const char* path)
{
    close();
    const HostFfmpeg* av = path != nullptr && path[0] != 0 ? hostFfmpeg() : nullptr;
    if (av == nullptr)
        return 0;
    av->av_log_set_level(AV_LOG_QUIET);
    streams = new HostMovieStreams;
    HostMovieStreams& s = *streams;
    s.av = av;
    AVDictionary* options = nullptr;
    s.av->av_dict_set(&options, "protocol_whitelist", "file", 0);
    s.av->av_dict_set(&options, "format_whitelist", movieFormats, 0);
    // The file protocol by name, so no part of the path is read as a URL.
    std::string url = std::string("file:") + path;
    int opened = s.av->avformat_open_input(&s.format, url.c_str(), nullptr, &options);
    s.av->av_dict_free(&options);
    if (opened < 0) {
        s.format = nullptr;
        close();
        return 0;
    }
    const AVCodec* decoder = nullptr;
    if (s.av->avformat_find_stream_info(s.format, nullptr) < 0
        || (s.stream = s.av->av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)) < 0
        || decoder == nullptr) {
        close();
        return 0;
    }
    AVStream* video = s.format->streams[s.stream];
    s.codec = s.av->avcodec_alloc_context3(decoder);
    s.packet = s.av->av_packet_alloc();
    s.frame = s.av->av_frame_alloc();
    if (s.codec == nullptr || s.packet == nullptr || s.frame == nullptr
        || s.av->avcodec_parameters_to_context(s.codec, video->codecpar) < 0
        || s.av->avcodec_open2(s.codec, decoder, nullptr) < 0 || s.codec->width <= 0
        || s.codec->height <= 0 || s.codec->width > maxSide || s.codec->height > maxSide) {
        close();
        return 0;
    }
    AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        int64_t step = s.av->av_rescale(1000, rate.den, rate.num);
        s.stepMs = step > 0 && step <= 1000 ? step : 40;
    }
    openAudio(s);
    return 1;
}

int HostMovieDecoder::width() const
{
    return streams ? streams->codec->width : 0;
}

int HostMovieDecoder::height() const
{
    return streams ? streams->codec->height : 0;
}

int HostMovieDecoder::frameStepMs() const
{
    return streams ? (int)streams->stepMs : 0;
}

int HostMovieDecoder::hasAudio() const
{
    return streams != nullptr && streams->audioStream >= 0;
}

void HostMovieDecoder::readAudioAhead(int frames)
{
    if (!hasAudio())
        return;
    HostMovieStreams& s = *streams;
    while (!s.endOfFile && (s.audio.size() - s.audioRead) / 2 < (size_t)frames
           && s.held.size() < maxHeldPackets) {
        if (s.av->av_read_frame(s.format, s.packet) < 0) {
            s.endOfFile = 1;
            break;
        }
        if (s.packet->stream_index == s.audioStream) {
            decodeAudio(s, s.packet);
        } else if (s.packet->stream_index == s.stream) {
            AVPacket* kept = s.av->av_packet_alloc();
            if (kept == nullptr)
                break;
            s.av->av_packet_move_ref(kept, s.packet);
            s.held.push_back(kept);
        }
        s.av->av_packet_unref(s.packet);
    }
}

int HostMovieDecoder::takeAudio(int16_t* out, int frames)
{
    if (!hasAudio() || frames <= 0)
        return 0;
    HostMovieStreams& s = *streams;
    size_t held = (s.audio.size() - s.audioRead) / 2;
    size_t taken = held < (size_t)frames ? held : (size_t)frames;
    // No sound decoded yet: the empty buffer has no bytes to copy from.
    if (taken == 0)
        return 0;
    std::memcpy(out, s.audio.data() + s.audioRead, taken * 2 * sizeof(int16_t));
    s.audioRead += taken * 2;
    return (int)taken;
}

int HostMovieDecoder::rewind()
{
    if (streams == nullptr)
        return 0;
    HostMovieStreams& s = *streams;
    if (s.av->av_seek_frame(s.format, s.stream, 0, AVSEEK_FLAG_BACKWARD) < 0
        && s.av->avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, 0) < 0)
        return 0;
    s.av->avcodec_flush_buffers(s.codec);
    if (s.audioStream >= 0) {
        s.av->avcodec_flush_buffers(s.audioCodec);
        s.av->swr_init(s.resampler);
        s.audio.clear();
        s.audioRead = 0;
    }
    dropHeld(s);
    s.endOfFile = 0;
    s.draining = 0;
    s.lastMs = -1;
    return 1;
}

int HostMovieDecoder::nextFrame(uint32_t* out, int outWidth, int outHeight, int64_t* timeMs)
{
    if (streams == nullptr || out == nullptr || outWidth <= 0 || outHeight <= 0
        || outWidth > maxSide || outHeight > maxSide)
        return -1;
    HostMovieStreams& s = *streams;
    for (;;) {
        int received = s.av->avcodec_receive_frame(s.codec, s.frame);
        if (received == AVERROR_EOF)
            return 0;
        if (received >= 0)
            break;
        if (received != AVERROR(EAGAIN))
            return -1;
        if (s.draining)
            return 0;
        int read = 0;
        if (!s.held.empty()) {
            s.av->av_packet_move_ref(s.packet, s.held.front());
            s.av->av_packet_free(&s.held.front());
            s.held.pop_front();
        } else {
            read = s.endOfFile ? AVERROR_EOF : s.av->av_read_frame(s.format, s.packet);
        }
        if (read < 0) {
            // The end of the file: the decoder gives out what it still holds.
            s.draining = 1;
            if (s.audioStream >= 0)
                decodeAudio(s, nullptr);
            if (s.av->avcodec_send_packet(s.codec, nullptr) < 0)
                return 0;
            continue;
        }
        int sent = 0;
        if (s.packet->stream_index == s.stream)
            sent = s.av->avcodec_send_packet(s.codec, s.packet);
        else if (s.packet->stream_index == s.audioStream)
            decodeAudio(s, s.packet);
        s.av->av_packet_unref(s.packet);
        // A damaged packet is skipped, as players do; the stream goes on.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
            return -1;
    }
    AVFrame* f = s.frame;
    int result = -1;
    if (f->width == s.codec->width && f->height == s.codec->height) {
        s.scaler = s.av->sws_getCachedContext(s.scaler, f->width, f->height, (AVPixelFormat)f->format,
                                        outWidth, outHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr);
        if (s.scaler != nullptr) {
            uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out), nullptr, nullptr, nullptr};
            int pitches[4] = {outWidth * 4, 0, 0, 0};
            if (s.av->sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, pitches) > 0) {
                // Movies are opaque, whatever the scaler left in alpha.
                for (int i = 0, n = outWidth * outHeight; i < n; ++i)
                    out[i] |= 0xFF000000u;
                result = 1;
            }
        }
    }
    AVRational base = s.format->streams[s.stream]->time_base;
    int64_t stamp = f->best_effort_timestamp;
    int64_t ms = stamp != AV_NOPTS_VALUE ? s.av->av_rescale_q(stamp, base, AVRational{1, 1000}) : -1;
    int64_t start = s.format->streams[s.stream]->start_time;
    if (stamp != AV_NOPTS_VALUE && start != AV_NOPTS_VALUE)
        ms -= s.av->av_rescale_q(start, base, AVRational{1, 1000});
    // A stamp far off its neighbours (a damaged file) would stall or rush
    // the movie: the picture takes the next step instead.
    int64_t next = s.lastMs < 0 ? 0 : s.lastMs + s.stepMs;
    if (ms < 0 || ms > next + 10000 || (s.lastMs >= 0 && ms <= s.lastMs - 1000))
        ms = next;
    s.lastMs = ms;
    *timeMs = ms;
    s.av->av_frame_unref(f);
    return result;
}

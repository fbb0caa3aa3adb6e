/*
 * Reads an audio file through FFmpeg and leaves it in memory as interleaved 16-bit stereo at
 * DecodedSound::rate. decodeSound has open set up the demuxer, decoder and resampler in one
 * Decoding, then pulls packets from the file, frames from the decoder and converted samples from
 * the resampler through append. Both the decoder and the resampler can hold audio back, so each is
 * emptied after the last packet, the decoder first because its last frames still pass through the
 * resampler.
 */
#include "video/codecs/sound_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

// Counted in stereo frames: 48000 * 600 = 28,800,000, which is twice as many 16-bit values in the
// samples vector.
constexpr std::size_t longestFrames = static_cast<std::size_t>(DecodedSound::rate) * 600;

// Frees whatever of the decoding was made, in every way out.
struct Decoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    ~Decoding() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

std::string ffmpegText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool open(Decoding& d, const std::string& path, int& stream, std::string& error) {
    // "file:" keeps a name from being read as another of the library's protocols.
    int result = avformat_open_input(&d.format, ("file:" + path).c_str(), nullptr, nullptr);
    if (result >= 0) result = avformat_find_stream_info(d.format, nullptr);
    const AVCodec* decoder = nullptr;
    // The stream number doubles as the result: zero or more picks the stream, a negative value is
    // the error code. The decoder for that stream comes back in the same call.
    if (result >= 0) result = stream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (result >= 0) {
        d.codec = avcodec_alloc_context3(decoder);
        result = avcodec_parameters_to_context(d.codec, d.format->streams[stream]->codecpar);
    }
    if (result >= 0) result = avcodec_open2(d.codec, decoder, nullptr);
    if (result >= 0) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        result = swr_alloc_set_opts2(&d.resampler, &stereo, AV_SAMPLE_FMT_S16, DecodedSound::rate,
                                     &d.codec->ch_layout, d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr);
    }
    if (result >= 0) result = swr_init(d.resampler);
    if (result < 0) error = "cannot decode " + path + ": " + ffmpegText(result);
    return result >= 0;
}

bool append(Decoding& d, const AVFrame* frame, DecodedSound& sound) {
    // An upper bound, which counts what the resampler already holds. A frame of 1024 at 44.1 kHz
    // becomes about 1115 at 48 kHz, so the vector is grown to the bound first and cut back to what
    // was made.
    const int most = swr_get_out_samples(d.resampler, frame ? frame->nb_samples : 0);
    if (most <= 0) return true;
    const std::size_t at = sound.samples.size();
    if (at / 2 + static_cast<std::size_t>(most) > longestFrames) return false;
    sound.samples.resize(at + static_cast<std::size_t>(most) * 2);
    auto* out = reinterpret_cast<std::uint8_t*>(sound.samples.data() + at);
    const int made = swr_convert(d.resampler, &out, most, frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                 frame ? frame->nb_samples : 0);
    sound.samples.resize(at + static_cast<std::size_t>(std::max(made, 0)) * 2);
    return made >= 0;
}

}  // namespace

bool decodeSound(const std::string& path, DecodedSound& sound, std::string& error) {
    sound.samples.clear();
    Decoding d;
    int stream = -1;
    if (!d.packet || !d.frame || !open(d, path, stream, error)) {
        if (error.empty()) error = "cannot decode " + path;
        return false;
    }
    bool fits = true;
    while (fits && av_read_frame(d.format, d.packet) >= 0) {
        // A packet that the decoder turns down is passed over and reading goes on, so one damaged
        // packet does not cost the rest of the sound.
        if (d.packet->stream_index == stream && avcodec_send_packet(d.codec, d.packet) >= 0) {
            while (fits && avcodec_receive_frame(d.codec, d.frame) >= 0) fits = append(d, d.frame, sound);
        }
        av_packet_unref(d.packet);
    }
    avcodec_send_packet(d.codec, nullptr);
    while (fits && avcodec_receive_frame(d.codec, d.frame) >= 0) fits = append(d, d.frame, sound);
    // No frame means no more input, and swr_convert then gives out the tail it kept for its
    // filter.
    if (fits) fits = append(d, nullptr, sound);
    if (!fits) {
        error = path + " is longer than any sound of the game";
        sound.samples.clear();
        return false;
    }
    return true;
}

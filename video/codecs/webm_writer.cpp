/*
 * Encodes stereo sound to Opus and muxes it with VP9 pictures into one WebM file. Pictures go to
 * Vp9Segments and return later as packets, which writeVideo stamps for the video stream and
 * writes. Sound collects in pending until it fills an Opus frame, then goes through
 * encodeSoundFrame and drain. Both kinds of packet meet in the muxer's interleaving, which orders
 * them by time. open has to succeed before anything is added, and finish comes last.
 */
#include "video/codecs/webm_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>

#include "video/decoded_sound.h"
#include "video/codecs/vp9_segments.h"

namespace {

std::string ffmpegText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// Owns all that open makes. Each pointer starts null and FFmpeg's free functions accept that, so
// an open that stopped halfway is cleaned up by the same destructor.
struct WebmWriter::Encoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    Vp9Segments segments;
    AVFrame* soundFrame = nullptr;
    AVPacket* packet = av_packet_alloc();
    std::vector<std::int16_t> pending;  // samples waiting for a whole Opus frame
    // Counted in samples per channel, the ticks of the sound encoder's time base.
    std::int64_t soundPts = 0;
    int width = 0;
    int height = 0;
    bool headerWritten = false;

    ~Encoding() {
        av_packet_free(&packet);
        av_frame_free(&soundFrame);
        avcodec_free_context(&sound);
        avcodec_free_context(&video);
        if (format) {
            // avformat_free_context does not close the file, so that is done first.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Every packet the encoder has ready, into the file.
    int drain(AVCodecContext* codec, AVStream* stream) {
        int result = 0;
        while ((result = avcodec_receive_packet(codec, packet)) >= 0) {
            // The muxer may have chosen its own time base when the header was written, so times
            // are converted for each packet: 48000 ticks of 1/48000 s become 1000 when the stream
            // counts milliseconds.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, so the same one
            // can serve the next round.
            result = av_interleaved_write_frame(format, packet);
            if (result < 0) return result;
        }
        return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
    }

    // The pictures' packets encoded so far (or all of them), into the file in order.
    bool writeVideo(bool all, std::string& error) {
        std::vector<AVPacket*> packets;
        bool written = segments.takeFinished(all, packets, error);
        // The loop goes on after a failure without writing, because every packet taken from the
        // segments is this function's to free.
        for (AVPacket*& ready : packets) {
            if (written) {
                av_packet_rescale_ts(ready, video->time_base, videoStream->time_base);
                ready->stream_index = videoStream->index;
                const int result = av_interleaved_write_frame(format, ready);
                if (result < 0) {
                    error = "cannot write a picture: " + ffmpegText(result);
                    written = false;
                }
            }
            av_packet_free(&ready);
        }
        return written;
    }

    // Takes exactly frame_size stereo frames, so the caller must have that many ready. The time
    // moves on by the same amount, which makes the sound's clock depend only on the samples given
    // and not on the pictures.
    int encodeSoundFrame(const std::int16_t* samples) {
        // The encoder may still be using the buffer of the frame before.
        int result = av_frame_make_writable(soundFrame);
        if (result < 0) return result;
        std::copy_n(samples, static_cast<std::size_t>(sound->frame_size) * 2,
                    reinterpret_cast<std::int16_t*>(soundFrame->data[0]));
        soundFrame->pts = soundPts;
        soundPts += sound->frame_size;
        result = avcodec_send_frame(sound, soundFrame);
        return result < 0 ? result : drain(sound, soundStream);
    }
};

WebmWriter::WebmWriter() = default;
WebmWriter::~WebmWriter() = default;

bool WebmWriter::open(const std::string& path, int width, int height, int scale, double frameRate,
                      std::string& error) {
    // Each encoder of each second would otherwise name its library version.
    av_log_set_level(AV_LOG_ERROR);
    encoding = std::make_unique<Encoding>();
    Encoding& e = *encoding;
    e.width = width;
    e.height = height;
    int result = avformat_alloc_output_context2(&e.format, nullptr, "webm", nullptr);
    const AVCodec* opus = avcodec_find_encoder_by_name("libopus");
    if (result < 0 || !opus || !e.packet) {
        error = "this FFmpeg cannot write WebM with VP9 and Opus";
        return false;
    }
    // This encoder never receives a picture. It stands for the segments' encoders, which have the
    // same settings, and supplies the stream's parameters and the time base in which their packets
    // are stamped.
    e.video = e.segments.start({width, height, scale, frameRate}, error);
    if (!e.video) return false;
    if (result >= 0) {
        e.sound = avcodec_alloc_context3(opus);
        e.sound->sample_rate = DecodedSound::rate;
        e.sound->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&e.sound->ch_layout, 2);
        e.sound->bit_rate = 128000;
        e.sound->time_base = AVRational{1, DecodedSound::rate};
        if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        result = avcodec_open2(e.sound, opus, nullptr);
    }
    if (result >= 0) {
        e.videoStream = avformat_new_stream(e.format, nullptr);
        e.soundStream = avformat_new_stream(e.format, nullptr);
        result = e.videoStream && e.soundStream ? 0 : AVERROR(ENOMEM);
    }
    if (result >= 0) result = avcodec_parameters_from_context(e.videoStream->codecpar, e.video);
    if (result >= 0) result = avcodec_parameters_from_context(e.soundStream->codecpar, e.sound);
    if (result >= 0) {
        // Only a wish: avformat_write_header may replace it, which is why the writers read the
        // stream's time base afresh.
        e.videoStream->time_base = e.video->time_base;
        e.soundStream->time_base = e.sound->time_base;
        // "file:" keeps a name from being read as another of the library's protocols.
        result = avio_open(&e.format->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE);
    }
    if (result >= 0) result = avformat_write_header(e.format, nullptr);
    if (result >= 0) {
        e.soundFrame = av_frame_alloc();
        result = e.soundFrame ? 0 : AVERROR(ENOMEM);
    }
    if (result >= 0) {
        e.soundFrame->format = e.sound->sample_fmt;
        // frame_size is known only once the encoder has been opened, so the frame and its buffer
        // are made after that.
        e.soundFrame->nb_samples = e.sound->frame_size;
        e.soundFrame->sample_rate = e.sound->sample_rate;
        result = av_channel_layout_copy(&e.soundFrame->ch_layout, &e.sound->ch_layout);
        if (result >= 0) result = av_frame_get_buffer(e.soundFrame, 0);
    }
    if (result < 0) {
        error = "cannot write " + path + ": " + ffmpegText(result);
        return false;
    }
    return true;
}

bool WebmWriter::addPicture(const std::uint8_t* frame, std::int64_t frameIndex, std::string& error) {
    Encoding& e = *encoding;
    e.segments.add(frame, frameIndex);
    // Writes whatever segments have finished by now, often none. A failure reported here can
    // therefore belong to a picture added much earlier.
    return e.writeVideo(false, error);
}

// Any number of frames may be given. With a frame_size of 960 a whole frame is 1920 values: a
// first call with 800 frames leaves 1600 waiting, a second makes 3200, of which 1920 are encoded
// and 1280 stay.
bool WebmWriter::addSound(const std::int16_t* samples, std::size_t frames, std::string& error) {
    Encoding& e = *encoding;
    e.pending.insert(e.pending.end(), samples, samples + frames * 2);
    const std::size_t whole = static_cast<std::size_t>(e.sound->frame_size) * 2;
    std::size_t used = 0;
    int result = 0;
    while (result >= 0 && e.pending.size() - used >= whole) {
        result = e.encodeSoundFrame(e.pending.data() + used);
        used += whole;
    }
    // The used part is removed once after the loop, so the rest is moved down only once however
    // many frames were encoded.
    e.pending.erase(e.pending.begin(), e.pending.begin() + static_cast<long>(used));
    if (result < 0) error = "cannot encode the sound: " + ffmpegText(result);
    return result >= 0;
}

// The order matters: the last sound and all the pictures go in, the sound encoder is flushed, and
// only then is the trailer written, since no packet can follow it.
bool WebmWriter::finish(std::string& error) {
    Encoding& e = *encoding;
    int result = 0;
    if (!e.pending.empty()) {
        // The last part, filled out with silence to a whole frame.
        e.pending.resize(static_cast<std::size_t>(e.sound->frame_size) * 2, 0);
        result = e.encodeSoundFrame(e.pending.data());
        e.pending.clear();
    }
    // writeVideo has already put its reason in error, so the general message below is passed by.
    if (result >= 0 && !e.writeVideo(true, error)) return false;
    if (result >= 0) result = avcodec_send_frame(e.sound, nullptr);
    if (result >= 0) result = e.drain(e.sound, e.soundStream);
    if (result >= 0) result = av_write_trailer(e.format);
    // Closing can still report a failed write. It also sets pb to null, so the destructor does not
    // close the file again.
    if (result >= 0) result = avio_closep(&e.format->pb);
    if (result < 0) error = "cannot finish the video: " + ffmpegText(result);
    return result >= 0;
}

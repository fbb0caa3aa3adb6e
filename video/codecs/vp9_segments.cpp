/*
 * Cuts a run of pictures into segments of about a second and encodes each on its own thread with
 * its own VP9 encoder. start must come first, as it fixes the picture size, segment length and
 * thread counts that the rest relies on. add copies pictures into the segment being filled and
 * launch hands a full one to a thread, while takeFinished joins finished threads and passes their
 * packets on from the front of the queue, which keeps picture order. A worker writes only to its
 * own Segment, and its results are read only after the join.
 */
#include "video/codecs/vp9_segments.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>


namespace {

constexpr double segmentSeconds = 1.0;
constexpr unsigned mostRunning = 6;

std::string ffmpegText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

AVCodecContext* openEncoder(const Vp9Segments::Settings& s, int threads, std::string& error) {
    const AVCodec* vp9 = avcodec_find_encoder_by_name("libvpx-vp9");
    if (!vp9) {
        error = "this FFmpeg has no VP9 encoder";
        return nullptr;
    }
    AVCodecContext* codec = avcodec_alloc_context3(vp9);
    const int rate = static_cast<int>(std::lround(s.frameRate));
    codec->width = s.width * s.scale;
    codec->height = s.height * s.scale;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, rate};
    codec->framerate = AVRational{rate, 1};
    // The key frame distance is the length of a segment, so the encoder has no need of a second
    // one inside it.
    codec->gop_size = static_cast<int>(std::lround(s.frameRate * segmentSeconds));
    // A twentieth of a bit per pixel: the flat colours of the game stay sharp, about 1 Mbit/s at 640 x 400.
    codec->bit_rate = static_cast<std::int64_t>(codec->width * codec->height * s.frameRate / 20);
    codec->thread_count = threads;
    // The codec's setup data goes into extradata, from where the stream parameters are copied into
    // the file's header.
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(codec->priv_data, "deadline", "realtime", 0);
    av_opt_set_int(codec->priv_data, "cpu-used", 8, 0);
    av_opt_set_int(codec->priv_data, "row-mt", 1, 0);
    // No look-ahead: the encoder need not hold pictures back to plan for later ones.
    av_opt_set_int(codec->priv_data, "lag-in-frames", 0, 0);
    const int result = avcodec_open2(codec, vp9, nullptr);
    if (result < 0) {
        error = "cannot open the VP9 encoder: " + ffmpegText(result);
        // This also sets codec to null, so the return below reports the failure.
        avcodec_free_context(&codec);
    }
    return codec;
}

}  // namespace

// A segment still being filled is dropped first, or takeFinished(true) would launch it and encode
// it for nothing. The running ones have to be joined, because destroying a joinable std::thread
// ends the program. Packets that nobody took are freed here.
Vp9Segments::~Vp9Segments() {
    std::vector<AVPacket*> packets;
    std::string ignored;
    filling.reset();
    takeFinished(true, packets, ignored);
    for (AVPacket*& packet : packets) av_packet_free(&packet);
}

AVCodecContext* Vp9Segments::start(const Settings& chosen, std::string& error) {
    settings = chosen;
    pictureBytes = static_cast<std::size_t>(settings.width) * settings.height * 3;
    segmentFrames = std::max(1, static_cast<int>(std::lround(settings.frameRate * segmentSeconds)));
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Half the cores, from 1 to 6 segments, then the cores shared among them: 4 cores give 2
    // segments of 2 threads, 16 give 6 segments of 2. An unknown core count comes as 0 and is
    // taken as 1.
    running = static_cast<int>(std::clamp(cores / 2, 1u, mostRunning));
    threadsEach = static_cast<int>(std::max(1u, cores / static_cast<unsigned>(running)));
    return openEncoder(settings, threadsEach, error);
}

void Vp9Segments::add(const std::uint8_t* picture, std::int64_t pts) {
    if (!filling) {
        filling = std::make_unique<Segment>();
        // Room for the whole segment at once, so that adding pictures never moves those already
        // copied.
        filling->pictures.reserve(pictureBytes * static_cast<std::size_t>(segmentFrames));
    }
    filling->pictures.insert(filling->pictures.end(), picture, picture + pictureBytes);
    filling->pts.push_back(pts);
    if (static_cast<int>(filling->pts.size()) == segmentFrames) launch();
}

void Vp9Segments::launch() {
    // At most `running` at once: the oldest is waited for first, and its packets stay until taken.
    int unfinished = 0;
    // Segments that are done but not yet taken stay in the queue without counting against the
    // limit.
    for (const auto& segment : inFlight) unfinished += segment->done ? 0 : 1;
    if (unfinished >= running) {
        for (auto& segment : inFlight) {
            if (!segment->done) {
                waitFor(*segment);
                break;
            }
        }
    }
    // The thread keeps a reference to the Segment itself. Moving the unique_ptr into the queue
    // moves only the pointer, so the reference stays good, and it leaves filling null for the next
    // add to start afresh.
    Segment& segment = *filling;
    segment.encoder = std::thread([this, &segment] {
        encode(segment);
        segment.done = true;
    });
    inFlight.push_back(std::move(filling));
}

void Vp9Segments::waitFor(Segment& segment) const {
    // launch may have joined this thread already when takeFinished comes to it, and a second join
    // would throw.
    if (segment.encoder.joinable()) segment.encoder.join();
}

// Runs on the segment's thread. A failure is left as text in segment.error, which takeFinished
// passes on after the join.
void Vp9Segments::encode(Segment& segment) const {
    AVCodecContext* codec = openEncoder(settings, threadsEach, segment.error);
    if (!codec) return;
    // SWS_POINT repeats the nearest pixel instead of blending, which keeps the edges of enlarged
    // pixels hard.
    SwsContext* scaler = sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGR24, codec->width,
                                        codec->height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = codec->pix_fmt;
    frame->width = codec->width;
    frame->height = codec->height;
    int result = scaler ? av_frame_get_buffer(frame, 0) : AVERROR(ENOMEM);
    // Moves every packet the encoder has ready into the segment. EAGAIN (it wants more input) and
    // EOF (it is flushed) are the normal ends and count as 0.
    auto drain = [&] {
        for (;;) {
            AVPacket* packet = av_packet_alloc();
            const int got = avcodec_receive_packet(codec, packet);
            if (got < 0) {
                av_packet_free(&packet);
                return got == AVERROR(EAGAIN) || got == AVERROR_EOF ? 0 : got;
            }
            segment.packets.push_back(packet);
        }
    };
    for (std::size_t i = 0; result >= 0 && i < segment.pts.size(); ++i) {
        // The encoder may still hold a reference to the last picture's buffer, so the frame gets a
        // buffer of its own before it is drawn over.
        result = av_frame_make_writable(frame);
        if (result < 0) break;
        const std::uint8_t* source[1] = {segment.pictures.data() + i * pictureBytes};
        const int stride[1] = {settings.width * 3};
        sws_scale(scaler, source, stride, 0, settings.height, frame->data, frame->linesize);
        frame->pts = segment.pts[i];
        // Each segment starts with a key frame, so it stands alone in the stream.
        frame->pict_type = i == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        result = avcodec_send_frame(codec, frame);
        if (result >= 0) result = drain();
    }
    if (result >= 0) result = avcodec_send_frame(codec, nullptr);
    if (result >= 0) result = drain();
    if (result < 0) segment.error = "cannot encode a picture: " + ffmpegText(result);
    // clear would keep the memory, while the swap gives it back. At 640 x 400 and 60 pictures a
    // second that is about 46 MB for each segment, which may wait in the queue for a slower one
    // ahead of it.
    std::vector<std::uint8_t>().swap(segment.pictures);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    avcodec_free_context(&codec);
}

bool Vp9Segments::takeFinished(bool all, std::vector<AVPacket*>& packets, std::string& error) {
    if (all && filling && !filling->pts.empty()) launch();
    // Without `all` it stops at the first unfinished segment, even when later ones are done: their
    // packets would otherwise overtake its own.
    while (!inFlight.empty() && (all || inFlight.front()->done)) {
        Segment& segment = *inFlight.front();
        waitFor(segment);
        // The first failure is the one reported. The result is read from this text, so error has
        // to come in empty.
        if (!segment.error.empty() && error.empty()) error = segment.error;
        packets.insert(packets.end(), segment.packets.begin(), segment.packets.end());
        segment.packets.clear();
        inFlight.pop_front();
    }
    return error.empty();
}

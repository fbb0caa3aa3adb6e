/*
 * Exports a recorded match as a WebM video and checks the result by decoding it again with FFmpeg.
 * The fixture plays a headless match, writes its inputs to a replay in a scratch folder and notes
 * when shots are heard; exportVideo() turns that replay into a video and readBack() measures the
 * file. The shot times tie both ends together, since the decoded sound must be audible at those
 * moments. Recording has to come before exporting, because the replay and the shot times both come
 * from it.
 */
#include "video/video_export.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <filesystem>
#include <vector>

#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "replay/replay_recorder.h"
#include "support/fixtures.h"
#include "tools/sim/headless_match.h"

namespace fs = std::filesystem;

namespace {

// What a WebM file holds, read back through libavformat and libavcodec.
struct ReadBack {
    std::string videoCodec;
    std::string soundCodec;
    int width = 0;
    int height = 0;
    // Counts the video packets, decodable or not, so that comparing it with decodedPictures
    // exposes a damaged one.
    int pictures = 0;
    int decodedPictures = 0;  // every picture decodes, the first of each second a key frame
    double seconds = 0.0;
    int soundRate = 0;
    std::vector<float> left;  // the decoded sound's left channel
};

// Opens one decoder for the pictures and one for the sound, then goes through the packets once in
// file order and feeds them to the matching decoder. A file that cannot be opened gives the
// default values, so the caller's checks on codec and size fail.
ReadBack readBack(const std::string& path) {
    ReadBack back;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return back;
    avformat_find_stream_info(format, nullptr);
    // FFmpeg counts the duration in microseconds; the cast keeps the fraction, so 1,500,000
    // becomes 1.5 and not 1.
    back.seconds = format->duration / static_cast<double>(AV_TIME_BASE);
    // No packet has stream index -1, so a file without sound does not reach the null sound
    // decoder.
    int soundStream = -1;
    AVCodecContext* decoder = nullptr;
    AVCodecContext* pictureDecoder = nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            back.videoCodec = avcodec_get_name(p->codec_id);
            back.width = p->width;
            back.height = p->height;
            const AVCodec* codec = avcodec_find_decoder(p->codec_id);
            pictureDecoder = avcodec_alloc_context3(codec);
            // The stream's parameters must be in the context before it is opened, as the container
            // may hold setup data the decoder depends on.
            avcodec_parameters_to_context(pictureDecoder, p);
            avcodec_open2(pictureDecoder, codec, nullptr);
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            back.soundCodec = avcodec_get_name(p->codec_id);
            back.soundRate = p->sample_rate;
            soundStream = static_cast<int>(i);
            const AVCodec* codec = avcodec_find_decoder(p->codec_id);
            decoder = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(decoder, p);
            avcodec_open2(decoder, codec, nullptr);
        }
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const AVCodecParameters* p = format->streams[packet->stream_index]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++back.pictures;
            // A packet need not give exactly one picture, so the decoder is emptied until it asks
            // for more input.
            if (avcodec_send_packet(pictureDecoder, packet) >= 0) {
                while (avcodec_receive_frame(pictureDecoder, frame) >= 0) ++back.decodedPictures;
            }
        }
        if (packet->stream_index == soundStream && avcodec_send_packet(decoder, packet) >= 0) {
            while (avcodec_receive_frame(decoder, frame) >= 0) {
                // Opus decodes to floats, planar or interleaved.
                const float* samples = reinterpret_cast<const float*>(frame->data[0]);
                // Planar sound has the left channel alone in data[0]; interleaved sound has the
                // channels in turn there, so stereo takes samples 0, 2, 4 and so on.
                const int step = frame->format == AV_SAMPLE_FMT_FLTP ? 1 : frame->ch_layout.nb_channels;
                for (int s = 0; s < frame->nb_samples; ++s) back.left.push_back(samples[s * step]);
            }
        }
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, and it hands over the pictures it
    // still holds. Without this the decoded count could fall short of the packet count.
    avcodec_send_packet(pictureDecoder, nullptr);
    while (avcodec_receive_frame(pictureDecoder, frame) >= 0) ++back.decodedPictures;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&pictureDecoder);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return back;
}

// Root mean square of the samples between two times in seconds. From 1.0 to 1.06 at 48000 a second
// that is about 2880 samples from index 48000 on. The window is cut to the samples there are.
double loudness(const std::vector<float>& samples, double from, double to, int rate) {
    const std::size_t begin = static_cast<std::size_t>(std::max(0.0, from) * rate);
    const std::size_t end = std::min(samples.size(), static_cast<std::size_t>(to * rate));
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) sum += samples[i] * samples[i];
    // A window wholly past the end counts as silence, which also avoids a division by zero.
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

class VideoExport : public ::testing::Test {
protected:
    // A match of one human and three bots on the built-in content, recorded; the times at which the human
    // hears a shot are noted.
    ReplayFile recordWithShots(int frames) {
        HeadlessSettings settings;
        settings.humans = 1;
        settings.bots = 3;
        settings.skill = 2;
        // A fixed seed makes the bots play the same match again, so the shots the first test
        // relies on do not come and go between runs.
        settings.seed = 5;
        const MatchStart start = headlessStart(settings);
        {
            HeadlessMatch match(start);
            ReplayRecorder recorder;
            EXPECT_TRUE(recorder.open(replayPath, start));
            double now = 0.0;
            // A match that ends early gives a shorter replay, which is why the first test checks
            // the frame count.
            for (int frame = 0; frame < frames && match.loop->running(); ++frame) {
                const FrameInput input = match.autopilotInput();
                recorder.recordFrame(input);
                match.loop->runFrame(input);
                const SoundBank& bank = *game.soundBank;
                for (int i = 0; i < bank.playCount; ++i) {
                    const SoundPlay& play = bank.plays[i];
                    const bool shot = play.sound >= sound::firstShot && play.sound < sound::firstShot + 10;
                    // A sound without a place counts as heard; a placed one must be loud enough to
                    // stand out in the exported sound.
                    if (shot && (!play.placed || play.placement.volume > 200)) shotTimes.push_back(now);
                }
                // The clock moves on after the sounds are noted, so a shot in frame 45 at 90
                // frames a second is noted at 0.5 s.
                now += 1.0 / game.targetRate;
            }
            // The recording must be finished before readReplay() opens the same file.
            recorder.finish();
        }
        std::string error;
        std::optional<ReplayFile> replay = readReplay(replayPath, error);
        EXPECT_TRUE(replay) << error;
        return replay ? std::move(*replay) : ReplayFile{};
    }

    // Declared ahead of the two paths, whose initialisers call it.
    ScratchDir dir;
    HeadlessGame headless;
    std::string replayPath = dir.file("shots.kelvo-replay");
    std::string videoPath = dir.file("shots.webm");
    std::vector<double> shotTimes;
};

TEST_F(VideoExport, WritesVp9PicturesAtTheMatchRateAndOpusSoundThatIsHeardWhereShotsAreFired) {
    const ReplayFile replay = recordWithShots(450);
    ASSERT_EQ(replay.frames.size(), 450u);
    ASSERT_FALSE(shotTimes.empty()) << "the human heard no shot: the test needs another seed";
    VideoRequest request;
    request.path = videoPath;
    request.scale = 2;
    VideoResult result;
    std::string error;
    ASSERT_TRUE(exportVideo(replay, request, result, error)) << error;
    // A finished export may not leave its partial file beside the video.
    EXPECT_FALSE(fs::exists(videoPath + ".part"));
    const ReadBack back = readBack(videoPath);
    EXPECT_EQ(back.videoCodec, "vp9");
    EXPECT_EQ(back.soundCodec, "opus");
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 400);
    EXPECT_EQ(back.pictures, 450);
    EXPECT_EQ(back.decodedPictures, 450);
    EXPECT_EQ(result.frames, 450);
    EXPECT_NEAR(back.seconds, 5.0, 0.05);  // 450 frames at 90 a second
    EXPECT_EQ(back.soundRate, 48000);
    EXPECT_NEAR(back.left.size() / 48000.0, 5.0, 0.05);
    // Loud right after each shot; the whole is not one loud noise either.
    const double overall = loudness(back.left, 0.0, 5.0, 48000);
    // A shot in the last frame is at 449 / 90, about 4.99 s, and loudness() then measures just the
    // sound that is left.
    for (const double at : shotTimes) {
        EXPECT_GT(loudness(back.left, at, at + 0.06, 48000), 0.01) << "silent after the shot at " << at << " s";
    }
    EXPECT_LT(overall, 0.5);
}

TEST_F(VideoExport, RendersThePartAndTheViewAskedForAndRefusesWhatTheReplayCannotGive) {
    const ReplayFile replay = recordWithShots(270);
    VideoRequest part;
    part.path = videoPath;
    part.from = 1.0;
    part.to = 2.5;
    part.view = 0;
    VideoResult result;
    std::string error;
    ASSERT_TRUE(exportVideo(replay, part, result, error)) << error;
    const ReadBack back = readBack(videoPath);
    // From 1.0 to 2.5 s is 1.5 s, and 1.5 x 90 = 135 pictures.
    EXPECT_EQ(back.pictures, 135);
    EXPECT_EQ(back.width, 320);
    EXPECT_NEAR(back.seconds, 1.5, 0.05);

    struct Case {
        VideoRequest request;
        const char* error;
    };
    // The values are path, scale, from, to and view. An end of -1 sets no end, as the case
    // starting at 9.0 is refused for having no play and not for its order. Views count from 0, so
    // view 1 is reported as view 2.
    const Case cases[] = {
        {{videoPath, 5, 0.0, -1.0, -1}, "the scale is 1 to 4"},
        {{videoPath, 1, 2.0, 1.0, -1}, "the end comes after the start"},
        {{videoPath, 1, 0.0, -1.0, 1}, "the match has 1 human, not a view 2"},
        {{videoPath, 1, 9.0, -1.0, -1}, "the replay has no play between those times"},
        {{dir.file("missing/folder/out.webm"), 1, 0.0, -1.0, -1}, "cannot write"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(exportVideo(replay, c.request, result, why)) << c.error;
        // Just the start of the message is compared, so the exporter may add details such as the
        // path after it.
        EXPECT_EQ(why.substr(0, std::string(c.error).size()), c.error);
        EXPECT_FALSE(fs::exists(c.request.path + ".part"));
    }
}

}  // namespace

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct DecodedSound;
class WebmWriter;

// What the video module (kelvo-video.so, built from video/codecs/) gives the game. It is the only code that
// links FFmpeg's libraries, so that they are loaded when a video is made and never at a start. The game and
// the module are built together; the version keeps a module of another build from being used.
struct VideoCodecs {
    static constexpr int currentVersion = 1;  // raised whenever this table changes

    int version = currentVersion;
    // A sound file (WAV, MP3) decoded whole to the video's rate; false with the reason in error.
    bool (*decodeSound)(const std::string& path, DecodedSound& sound, std::string& error) = nullptr;
    // A WebM file of VP9 pictures of width x height, enlarged `scale` times, and Opus sound; null with the
    // reason in error. closeWebm frees it, and the file is whole only after finishWebm.
    WebmWriter* (*openWebm)(const std::string& path, int width, int height, int scale, double frameRate,
                            std::string& error) = nullptr;
    // One BGR picture, shown from frameIndex / frameRate seconds (increasing).
    bool (*addPicture)(WebmWriter& writer, const std::uint8_t* bgr, std::int64_t frameIndex,
                       std::string& error) = nullptr;
    // Interleaved stereo 16-bit samples at the video's rate, in order.
    bool (*addSound)(WebmWriter& writer, const std::int16_t* samples, std::size_t frames,
                     std::string& error) = nullptr;
    bool (*finishWebm)(WebmWriter& writer, std::string& error) = nullptr;
    void (*closeWebm)(WebmWriter* writer) = nullptr;
};

// The module's one exported name: a function that gives its table, which lives as long as the module.
inline constexpr const char* videoCodecsEntry = "kelvoVideoCodecs";
using VideoCodecsEntry = const VideoCodecs* (*)();

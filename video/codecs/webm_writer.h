#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A WebM file of VP9 pictures at a fixed frame rate and Opus sound, written through FFmpeg's libraries.
class WebmWriter {
public:
    WebmWriter();
    ~WebmWriter();
    WebmWriter(const WebmWriter&) = delete;
    WebmWriter& operator=(const WebmWriter&) = delete;

    // The frames are width x height (BGR, as the game draws, rows without gaps), enlarged `scale` times in
    // the file.
    bool open(const std::string& path, int width, int height, int scale, double frameRate, std::string& error);
    // One picture, shown from `frameIndex` / frameRate seconds (increasing).
    bool addPicture(const std::uint8_t* frame, std::int64_t frameIndex, std::string& error);
    // Interleaved stereo 16-bit samples at 48 kHz, in order.
    bool addSound(const std::int16_t* samples, std::size_t frames, std::string& error);
    // Flushes both encoders and closes the file.
    bool finish(std::string& error);

private:
    struct Encoding;
    std::unique_ptr<Encoding> encoding;
};

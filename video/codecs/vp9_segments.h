#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct AVCodecContext;
struct AVPacket;

// VP9 pictures encoded a second at a time on several threads at once, each second from a key frame of its
// own, so that a video is made several times faster than one encoder makes it; the packets come back in
// the order of the pictures.
class Vp9Segments {
public:
    struct Settings {
        int width = 0;   // of the pictures handed in (BGR)
        int height = 0;
        int scale = 1;   // each pixel enlarged so many times in the video
        double frameRate = 0.0;
    };

    Vp9Segments() = default;
    ~Vp9Segments();
    Vp9Segments(const Vp9Segments&) = delete;
    Vp9Segments& operator=(const Vp9Segments&) = delete;

    // An encoder like each segment's, opened and given back for the file's stream (freed by the caller).
    AVCodecContext* start(const Settings& settings, std::string& error);
    // A copy of the picture, shown from `pts` (in frames); a full segment starts encoding.
    void add(const std::uint8_t* picture, std::int64_t pts);
    // The packets of the segments finished so far in order, or of every one (the last closed) when `all`.
    // Each packet is the caller's, its times in frames. False when an encoder failed, with the reason.
    bool takeFinished(bool all, std::vector<AVPacket*>& packets, std::string& error);

private:
    struct Segment {
        std::vector<std::uint8_t> pictures;
        std::vector<std::int64_t> pts;
        std::vector<AVPacket*> packets;
        std::string error;
        std::atomic<bool> done = false;
        std::thread encoder;
    };

    void launch();
    void encode(Segment& segment) const;
    void waitFor(Segment& segment) const;

    Settings settings;
    std::size_t pictureBytes = 0;
    int segmentFrames = 1;
    int running = 1;      // segments encoded at once
    int threadsEach = 1;  // each encoder's own threads
    std::unique_ptr<Segment> filling;
    std::deque<std::unique_ptr<Segment>> inFlight;
};

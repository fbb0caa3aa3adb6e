#pragma once

#include <cstdint>
#include <string>

class FrameLoop;

// The largest pool sizes seen in a run.
struct Peaks {
    int particles = 0;
    int projectiles = 0;
    int effects = 0;
    int soundRequests = 0;

    void note(const FrameLoop& loop);
};

struct RunResult {
    int frames = 0;
    double seconds = 0.0;
    Peaks peaks;
    long terrainChangedPixels = 0;
};

// The run as one line of JSON; extraFields (already JSON, may be empty) join its fields.
void printReport(const RunResult& run, std::uint64_t stateHash, const std::string& extraFields);
std::string jsonText(const char* text);

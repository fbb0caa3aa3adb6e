#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "world/level_map.h"

// The terrain's bands as they were before each of the last frames wrote them: written back, they bring the
// terrain to the start of an earlier frame. A frame keeps only the bands it writes,
// each once, so a snapshot of the terrain costs what the frame changed instead of the whole picture.
class TerrainLog {
public:
    // Room for `frames` frames, each writing every band at worst; made once, never grown.
    explicit TerrainLog(int frames);

    // The writes from now on are the frame's. The frames before it stay held up to the log's depth; a
    // frame that does not follow the newest one starts the log afresh.
    void startFrame(std::uint32_t frame);
    bool holds(std::uint32_t frame) const;
    // Called before each write into a band; the first one of the frame keeps the band's bytes.
    void beforeWrite(int band, const std::uint8_t* bandBytes) {
        if (open && !kept[band]) keep(band, bandBytes);
    }
    // Writes back the bands that the frames from `frame` to the newest wrote, as they were before, and
    // forgets those frames.
    // False, with the terrain untouched, when the frame is not held.
    bool rewind(std::uint32_t frame, LevelMap& map);
    void forget();

private:
    struct FrameBands {
        std::uint32_t frame = 0;
        int count = 0;
        std::array<std::uint8_t, LevelMap::bandCount> bands{};
    };

    void keep(int band, const std::uint8_t* bandBytes);
    int slotOf(std::uint32_t frame) const { return static_cast<int>(frame % static_cast<std::uint32_t>(depth)); }
    std::uint8_t* bandCopy(int slot, int index) const;

    int depth;
    std::unique_ptr<FrameBands[]> frames;
    std::unique_ptr<std::uint8_t[]> copies;  // depth x bands x one band's bytes
    std::uint32_t newest = 0;
    int frameCount = 0;  // frames held, the newest one last
    std::array<bool, LevelMap::bandCount> kept{};  // by the newest frame
    bool open = false;  // a frame has started and not been rewound: writes are its own
};

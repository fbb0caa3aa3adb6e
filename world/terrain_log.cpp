/*
 * Keeps a ring of frames, each with the bands it wrote and their bytes from before the first
 * write. startFrame opens a slot, keep fills it through beforeWrite, and rewind copies the bytes
 * back into the picture.
 */
#include "world/terrain_log.h"

#include <cstring>

#include "world/level_map.h"

namespace {

constexpr std::size_t bandBytes = static_cast<std::size_t>(LevelMap::bandRows) * LevelMap::width * 3;
static_assert(LevelMap::bandCount <= 256, "a band is kept by its number in a byte");

}  // namespace

TerrainLog::TerrainLog(int frames)
    : depth(frames < 1 ? 1 : frames), frames(new FrameBands[depth]),
      // Left uninitialised: only what the frames write is ever touched, so most of it is never paged in.
      copies(new std::uint8_t[static_cast<std::size_t>(depth) * LevelMap::bandCount * bandBytes]) {}

std::uint8_t* TerrainLog::bandCopy(int slot, int index) const {
    return copies.get() + (static_cast<std::size_t>(slot) * LevelMap::bandCount + index) * bandBytes;
}

void TerrainLog::startFrame(std::uint32_t frame) {
    // A gap or a repeated number would break the run of consecutive frames that holds and rewind
    // count on.
    if (frameCount > 0 && frame != newest + 1) forget();
    newest = frame;
    if (frameCount < depth) ++frameCount;
    // With the log full, this slot is that of the frame `depth` back, which is thereby dropped.
    FrameBands& bands = frames[slotOf(frame)];
    bands.frame = frame;
    bands.count = 0;
    kept.fill(false);
    open = true;
}

bool TerrainLog::holds(std::uint32_t frame) const {
    // The order test comes first, because the unsigned difference would wrap for a later frame.
    return frameCount > 0 && frame <= newest && newest - frame < static_cast<std::uint32_t>(frameCount);
}

void TerrainLog::keep(int band, const std::uint8_t* bandBytesNow) {
    kept[band] = true;
    const int slot = slotOf(newest);
    FrameBands& bands = frames[slot];
    // Copy i belongs to bands[i], so the count moves on only after both are stored. The kept flags
    // limit a frame to one copy a band, which keeps the index within the slot.
    std::memcpy(bandCopy(slot, bands.count), bandBytesNow, bandBytes);
    bands.bands[bands.count++] = static_cast<std::uint8_t>(band);
}

bool TerrainLog::rewind(std::uint32_t frame, LevelMap& map) {
    if (!holds(frame)) return false;
    std::uint8_t* picture = map.picture.bytes.get();
    // A band's copy from the oldest frame that wrote it is the band at the start of `frame`; the later
    // frames' copies of it are passed over.
    std::array<bool, LevelMap::bandCount> restored{};
    for (std::uint32_t f = frame; f <= newest; ++f) {
        const int slot = slotOf(f);
        const FrameBands& bands = frames[slot];
        for (int i = 0; i < bands.count; ++i) {
            const int band = bands.bands[i];
            if (restored[band]) continue;
            restored[band] = true;
            std::memcpy(picture + band * bandBytes, bandCopy(slot, i), bandBytes);
            // The picture was written directly, so the state hash and the ground bits must be told
            // here.
            map.bandChanged[band] = true;
            const int top = band * LevelMap::bandRows;
            map.refreshGroundBits(0, top, LevelMap::width - 1, top + LevelMap::bandRows - 1);
        }
    }
    // With newest 10 and 8 frames held, rewinding to 8 leaves 5 held and newest 7, so
    // startFrame(8) carries on without a forget.
    frameCount -= static_cast<int>(newest - frame) + 1;
    newest = frame - 1;
    open = false;
    return true;
}

void TerrainLog::forget() {
    frameCount = 0;
    open = false;
}

/*
 * Frame f lives in slot f % slots, so a save overwrites the oldest frame once the ring is full.
 * The frames held are the last count ones up to newest.
 */
#include "match/snapshot_ring.h"

#include <algorithm>

#include "shell/game_state.h"
#include "world/level_map.h"
#include "world/terrain_log.h"

// At least one slot, as the slot index is a remainder by this number.
SnapshotRing::SnapshotRing(int frames) : slots(std::max(frames, 1)), snapshots(new MatchSnapshot[slots]) {
    game.levelMap->keepWrites(slots);
}

void SnapshotRing::save(std::uint32_t frame, const FrameLoop& loop) {
    if (count > 0 && frame != newest + 1) count = 0;
    snapshots[frame % static_cast<std::uint32_t>(slots)].take(loop);
    game.levelMap->writeLog->startFrame(frame);
    newest = frame;
    count = std::min(count + 1, slots);
}

bool SnapshotRing::holds(std::uint32_t frame) const {
    // The order matters: for a frame past the newest, the unsigned difference would wrap round.
    return count > 0 && frame <= newest && newest - frame < static_cast<std::uint32_t>(count);
}

bool SnapshotRing::restore(std::uint32_t frame, FrameLoop& loop) {
    // The terrain is rewound first; if the log cannot do it, nothing else has been touched.
    if (!holds(frame) || !game.levelMap->writeLog->rewind(frame, *game.levelMap)) return false;
    snapshots[frame % static_cast<std::uint32_t>(slots)].restore(loop);
    // With newest 10 and count 5, restoring frame 8 drops 8 to 10: count becomes 2 and newest 7,
    // so saving 8 next follows on.
    count -= static_cast<int>(newest - frame) + 1;
    newest = frame - 1;
    return true;
}

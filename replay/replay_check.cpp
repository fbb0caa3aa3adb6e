/*
 * Hashes the running match before frames 0, 64, 128 and so on until one hash differs from the
 * recording, and at the end compares frame count, table and state; an earlier difference decides
 * the end result too.
 */
#include "replay/replay_check.h"

#include "match/state_hash.h"
#include "replay/replay_format.h"
#include "shell/game_state.h"
#include "world/scoreboard.h"

void ReplayCheck::beforeFrame(int frame) {
    if (firstDifferingFrame >= 0 || frame % replayFormat::framesPerBlock != 0) return;
    const std::size_t block = static_cast<std::size_t>(frame / replayFormat::framesPerBlock);
    // A frame beyond the recorded blocks is no difference here; matchesAtEnd finds it by the frame
    // count.
    if (block < replay.blockHashes.size() && replay.blockHashes[block] != matchStateHash()) {
        firstDifferingFrame = frame;
    }
}

bool ReplayCheck::matchesAtEnd(int framesPlayed) const {
    if (!replay.complete || firstDifferingFrame >= 0) return false;
    if (static_cast<std::size_t>(framesPlayed) != replay.frames.size()) return false;
    const Scoreboard& board = *game.scoreboard;
    if (static_cast<std::size_t>(board.count) != replay.finalTable.size()) return false;
    for (int i = 0; i < board.count; ++i) {
        if (!(RecordedRow{board.entries[i].id, board.entries[i].frags} == replay.finalTable[i])) return false;
    }
    return matchStateHash() == replay.finalHash;
}

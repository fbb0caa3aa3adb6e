#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "match/frame_input.h"
#include "match/snapshot_ring.h"
#include "net/input_history.h"

class FrameLoop;

// One machine's frames of a network match played ahead of the others' inputs: each frame runs at once with
// the actions known and, for the others not yet heard, predicted as their last ones; a real action that
// differs from what a frame ran with sends the match back to the start of that frame, and the frames since
// run again undrawn. Frames whose every input is real are confirmed: they are recorded and checked.
class RollbackSession {
public:
    // At least this many frames may run ahead of the confirmed ones before the match waits for inputs.
    static constexpr int window = 15;

    // Needs the match set up and begun: its state now is the start of frame 0. A spectator's session
    // (ownHuman watchingSlot) has no actions of its own and runs only confirmed frames: it never predicts.
    RollbackSession(int humans, int ownHuman);

    // This machine's human's actions for a frame to come.
    void setOwn(std::uint32_t frame, Actions actions);
    // Another machine's actions, heard from the network: false when they lie too far ahead.
    bool learn(int human, std::uint32_t frame, Actions actions);
    // The human left: from `frame` on the bots' rules steer its fighter.
    void leave(int human, std::uint32_t frame);

    // The next frame to run.
    std::uint32_t nextFrame() const { return next; }
    // False while the next frame would run further than the window ahead of the confirmed frames (a
    // spectator's: while the next frame is not confirmed).
    bool mayRun() const;
    // Goes back to the earliest frame that ran with a wrong prediction and runs the frames since again.
    void catchUp(FrameLoop& loop);
    // The next frame's input, its snapshot taken: run it, then call ran().
    FrameInput beginFrame(FrameLoop& loop);
    void ran();

    // The frames confirmed and not yet taken, oldest first: visit(frame, input, hash the frame started
    // from) for each, the hash given at every checkpoint and null between.
    template <class Visit>
    void takeConfirmed(Visit visit) {
        const std::uint32_t until = confirmedRun();
        for (; taken < until; ++taken) {
            const std::uint64_t* start = nullptr;
            std::uint64_t hash = 0;
            if (taken % net::hashInterval == 0) {
                hash = checkpointHash(taken);
                start = &hash;
            }
            visit(taken, used[taken % InputHistory::span], start);
        }
    }
    // Frames run whose inputs are all real, with no rollback owed before them.
    std::uint32_t confirmedRun() const;
    // The state hash a checkpoint frame (0, 64, 128 ...) started from as last run, kept for the last few
    // checkpoints; 0 for any other frame. Final once the frames before it are confirmed.
    std::uint64_t checkpointHash(std::uint32_t frameAfter) const;

    const InputHistory& inputs() const { return history; }
    int ownHuman() const { return own; }
    bool watching() const { return own == net::watchingSlot; }

    long rollbacks = 0;
    int longestRollback = 0;  // frames run again at once
    long framesPredicted = 0;
    long framesRunAgain = 0;

private:
    void noteCheckpoint(std::uint32_t frame);
    bool ranWith(std::uint32_t frame, int human, Actions actions) const;

    InputHistory history;
    int own;
    SnapshotRing ring;
    std::uint32_t next = 0;
    std::uint32_t mispredicted = InputHistory::never;
    std::uint32_t taken = 0;
    std::unique_ptr<FrameInput[]> used;  // what each frame ran with, by frame % span
    // The state hashes at the last checkpoints, the starts of frames 0, 64, 128 ..., by (frame / 64) % size.
    std::array<std::uint32_t, 4> checkpointFrames{};
    std::array<std::uint64_t, 4> checkpointHashes{};
};

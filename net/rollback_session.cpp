/*
 * Runs match frames ahead of the inputs still on their way and repairs those that guessed wrong.
 * beginFrame keeps in `used` what a frame runs with; learn and leave hold later news against it
 * and lower `mispredicted` to the earliest wrong frame, from which catchUp runs again up to
 * `next`. Each new frame goes through beginFrame, the simulation and ran, in that order. Until
 * catchUp has run, confirmedRun stops at the mispredicted frame.
 */
#include "net/rollback_session.h"

#include <algorithm>

#include "match/frame_loop.h"
#include "match/state_hash.h"
#include "shell/game_state.h"

RollbackSession::RollbackSession(int humans, int ownHuman)
    : history(humans), own(ownHuman), ring(window + 1), used(new FrameInput[InputHistory::span]) {
    // noteCheckpoint only records the state after a frame, so the start of frame 0 has to be
    // stored here.
    checkpointFrames[0] = 0;
    checkpointHashes[0] = matchStateHash();
}

void RollbackSession::setOwn(std::uint32_t frame, Actions actions) { history.put(own, frame, actions); }

bool RollbackSession::ranWith(std::uint32_t frame, int human, Actions actions) const {
    const FrameInput& input = used[frame % InputHistory::span];
    return !input.steeredByBot(human) && input.actions[human] == actions;
}

bool RollbackSession::learn(int human, std::uint32_t frame, Actions actions) {
    if (human == own || human < 0 || human >= history.humans()) return false;
    const bool fresh = !history.isKnown(human, frame);
    if (!history.put(human, frame, actions)) return false;
    // A frame not yet run needs no check, as beginFrame will read the real action from the
    // history.
    if (fresh && frame < next && !ranWith(frame, human, actions)) mispredicted = std::min(mispredicted, frame);
    return true;
}

void RollbackSession::leave(int human, std::uint32_t frame) {
    if (human == own || human < 0 || human >= history.humans()) return;
    history.leave(human, frame);
    // Frames from then on that ran with the human's predicted actions ran wrong.
    const std::uint32_t from = history.leftFrom(human);
    for (std::uint32_t f = from; f < next; ++f) {
        if (!used[f % InputHistory::span].steeredByBot(human)) {
            mispredicted = std::min(mispredicted, f);
            break;
        }
    }
}

bool RollbackSession::mayRun() const {
    if (watching()) return history.confirmedBelow() > next;
    // The inner min keeps the unsigned difference from wrapping once inputs are known past `next`.
    // With inputs confirmed below 20, frame 34 may run (14 ahead) and frame 35 waits (15).
    return next - std::min(history.confirmedBelow(), next) < static_cast<std::uint32_t>(window);
}

void RollbackSession::catchUp(FrameLoop& loop) {
    if (mispredicted >= next) return;
    const std::uint32_t from = mispredicted;
    mispredicted = InputHistory::never;
    // A frame outside the ring cannot be gone back to; the window keeps every unconfirmed one inside it.
    if (!ring.restore(from, loop)) return;
    ++rollbacks;
    longestRollback = std::max(longestRollback, static_cast<int>(next - from));
    for (std::uint32_t f = from; f < next; ++f) {
        // The old snapshots from here on hold the wrong run's states, and a later rollback may
        // start from any of them.
        ring.save(f, loop);
        FrameInput& input = used[f % InputHistory::span];
        input = history.inputFor(f);
        loop.simulateFrame(input);
        noteCheckpoint(f);
        ++framesRunAgain;
        // The match ended in this frame after all: the frames after it never were.
        if (game.matchOver) {
            next = f + 1;
            break;
        }
    }
}

FrameInput RollbackSession::beginFrame(FrameLoop& loop) {
    // A spectator's frames are all confirmed: nothing is ever gone back to.
    if (!watching()) ring.save(next, loop);
    FrameInput& input = used[next % InputHistory::span];
    input = history.inputFor(next);
    if (history.confirmedBelow() <= next) ++framesPredicted;
    return input;
}

void RollbackSession::ran() {
    noteCheckpoint(next);
    ++next;
}

std::uint32_t RollbackSession::confirmedRun() const {
    return std::min({history.confirmedBelow(), next, mispredicted});
}

void RollbackSession::noteCheckpoint(std::uint32_t frame) {
    if ((frame + 1) % net::hashInterval != 0) return;
    // Frame 255 completes checkpoint 256, which lands in slot 256 / 64 % 4 = 0 and replaces
    // checkpoint 0. A frame run again overwrites its own slot.
    const std::size_t at = (frame + 1) / net::hashInterval % checkpointFrames.size();
    checkpointFrames[at] = frame + 1;
    checkpointHashes[at] = matchStateHash();
}

std::uint64_t RollbackSession::checkpointHash(std::uint32_t frameAfter) const {
    const std::size_t at = frameAfter / net::hashInterval % checkpointFrames.size();
    // Slots are reused, so the stored frame number tells whether this checkpoint is still the one
    // held.
    return checkpointFrames[at] == frameAfter ? checkpointHashes[at] : 0;
}

#pragma once

#include <array>
#include <cstdint>

#include "input/controls.h"
#include "match/frame_input.h"
#include "net/protocol.h"
#include "shell/game_state.h"

// Every human's actions by frame as far as this machine knows them: the real ones as they arrive, in any
// order and any number of times, and for the frames not yet known a prediction, the last known actions.
// A human who left is steered by the bots' rules from its leaving frame on; those frames count as known.
class InputHistory {
public:
    // Frames held from the oldest one not yet known onwards; actions further ahead are refused. Half of it
    // lies behind the known frames: a spectator trailing the match (by up to a minute and more of play, or
    // a second of a headless match run flat out) is served from there.
    static constexpr std::uint32_t span = 16384;
    static constexpr std::uint32_t never = net::noFrameLimit;

    explicit InputHistory(int humans = 1);

    int humans() const { return humanCount; }
    // False when the frame lies too far beyond the known ones; actions for frames already known, or sent
    // again, change nothing.
    bool put(int human, std::uint32_t frame, Actions actions);
    // The human's actions are known for every frame below this one.
    std::uint32_t knownBelow(int human) const { return known[human]; }
    // Every human's actions are known (or steered) for every frame below this one.
    std::uint32_t confirmedBelow() const;
    bool isKnown(int human, std::uint32_t frame) const;
    // The real actions when known, else the prediction.
    Actions actionsFor(int human, std::uint32_t frame) const;
    // From `frame` on the human is steered by the bots' rules.
    void leave(int human, std::uint32_t frame);
    std::uint32_t leftFrom(int human) const { return leaving[human]; }
    // The frame's input as this machine knows it now: speed factor 1, real or predicted actions, the
    // humans who have left steered.
    FrameInput inputFor(std::uint32_t frame) const;

private:
    std::size_t index(std::uint32_t frame) const { return frame % span; }

    int humanCount;
    std::array<std::array<Actions, span>, maxHumans> actions{};
    std::array<std::array<bool, span>, maxHumans> have{};
    std::array<std::uint32_t, maxHumans> known{};
    std::array<std::uint32_t, maxHumans> leaving{};
};

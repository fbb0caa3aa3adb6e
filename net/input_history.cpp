/*
 * Keeps a ring of `span` actions per human and, for each, the first frame not yet known. put()
 * stores arrivals and moves that edge over every gap that has closed; actionsFor() reads behind
 * the edge and repeats the last known actions beyond it. leave() sets where the bots take over,
 * which confirmedBelow(), isKnown() and inputFor() all honour.
 */
#include "net/input_history.h"

#include <algorithm>

InputHistory::InputHistory(int humans) : humanCount(std::clamp(humans, 1, maxHumans)) { leaving.fill(never); }

bool InputHistory::put(int human, std::uint32_t frame, Actions actions) {
    if (human < 0 || human >= humanCount) return false;
    std::uint32_t& below = known[human];
    if (frame < below) return true;
    // Half the span at most, so that the frames a rollback reads again are never written over.
    if (frame - below >= span / 2) return false;
    const std::size_t at = index(frame);
    if (have[human][at]) return true;
    this->actions[human][at] = actions;
    have[human][at] = true;
    // A flag is cleared as the edge passes, so its slot is free for the frame one span later. With
    // 5 missing and 6 and 7 held, the arrival of 5 moves the edge to 8.
    while (have[human][index(below)]) {
        have[human][index(below)] = false;
        ++below;
    }
    return true;
}

std::uint32_t InputHistory::confirmedBelow() const {
    std::uint32_t lowest = never;
    for (int h = 0; h < humanCount; ++h) {
        const std::uint32_t human = known[h] >= leaving[h] ? never : known[h];
        lowest = std::min(lowest, human);
    }
    return lowest;
}

bool InputHistory::isKnown(int human, std::uint32_t frame) const {
    return frame < known[human] || (frame >= leaving[human] && known[human] >= leaving[human]);
}

Actions InputHistory::actionsFor(int human, std::uint32_t frame) const {
    if (frame >= known[human]) {
        if (known[human] == 0) return Actions{};
        frame = known[human] - 1;
    }
    return actions[human][index(frame)];
}

void InputHistory::leave(int human, std::uint32_t frame) {
    if (human >= 0 && human < humanCount) leaving[human] = std::min(leaving[human], frame);
}

FrameInput InputHistory::inputFor(std::uint32_t frame) const {
    FrameInput input;
    input.speedFactor = 1.0f;
    input.humanCount = humanCount;
    for (int h = 0; h < humanCount; ++h) {
        if (frame >= leaving[h]) {
            input.botSteered = static_cast<std::uint8_t>(input.botSteered | 1u << h);
        } else {
            input.actions[h] = actionsFor(h, frame);
        }
    }
    return input;
}

#pragma once

#include <string>

#include "match/frame_input.h"
#include "match/frame_loop.h"
#include "platform/dynamic_error.h"

struct MatchStart;

// A network match holds at most this many fighters, and at most maxNetworkBots of them bots.
constexpr int maxNetworkFighters = 20;
constexpr int maxNetworkBots = 18;

// Builds the level objects from a level description file and sets the tuning values.
// Throws DynamicError naming the file when it cannot be used, before anything is built.
void loadLevelDescription(const std::string& path);
void releaseLevelObjects();
// The frames a second a match of this skill (0 to 3) is made for: 70, 80, 90 or 100.
double targetRateOfSkill(int skill);
// Releases whatever of a match exists, in teardown order.
void releaseMatchObjects();

// The parts of a match around its frame loop, without the display; headless runs call them directly.
// Set-up takes the start's settings into the game, seeds the random sequence and ends by choosing the
// display size of the match; a match of no humans (headless runs) is bots only. A network match (the start
// names this machine's human) shows that human's 320 x 200 view and leaves out the bots beyond its limit.
void setUpMatch(const MatchStart& start);
void tearDownMatch();

// Set-up between closing the menu display and opening the match's; teardown, then the menu display again.
// A set-up that fails leaves the menus as they were (their music, nothing of the match, the menu display)
// and passes its DynamicError on.
void enterMatch(const MatchStart& start);
void leaveMatch();

// One match from set-up to the end of its final table, whatever its frames come from: the keys, a replay, the
// network or the bots' rules. The source says where each frame's input comes from and what happens around
// the frames:
//   cannotStart(error)  the set-up failed and left nothing of the match behind; the source may rethrow
//   started(loop)       set up, before the first frame
//   holds(loop)         before each frame: true holds the match this time round, and no frame runs
//   nextInput(input)    the frame's input; false ends the match before the frame
//   ran(loop, input)    after each frame
//   end(loop)           after the last frame: the final table and what follows it
// The display is back at the menus' size when it returns.
template <class Source>
void playMatch(const MatchStart& start, Source& source) {
    try {
        enterMatch(start);
    } catch (const platform::DynamicError& error) {
        source.cannotStart(error);
        return;
    }
    FrameLoop loop;
    source.started(loop);
    loop.begin();
    while (loop.running()) {
        if (source.holds(loop)) continue;
        FrameInput input;
        if (!source.nextInput(input)) break;
        loop.runFrame(input);
        source.ran(loop, input);
    }
    source.end(loop);
    leaveMatch();
}

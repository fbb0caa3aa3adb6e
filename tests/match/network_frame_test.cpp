// Frames of a network match on one machine: each machine shows its own human, and all of them run the same
// match whichever human they show.
#include <gtest/gtest.h>

#include "fighters/player.h"
#include "match/frame_input.h"
#include "match/frame_loop.h"
#include "match/match_start.h"
#include "match/state_hash.h"
#include "match_fixture.h"
#include "shell/name_list.h"

namespace {

constexpr int humans = 3;

class NetworkFrame : public MatchTest {
protected:
    // A network match of three humans and two bots, as the machine of `ownHuman` runs it.
    FrameLoop& startNetwork(int ownHuman) {
        HeadlessSettings settings;
        settings.bots = 2;
        settings.seed = 5;
        match.reset();
        MatchStart start = headlessStart(settings);
        start.humanCount = humans;
        const int skins[humans] = {1, 4, 6};
        for (int h = 0; h < humans; ++h) start.humanSkins[h] = game.skinList->entries[skins[h]].file.data();
        start.ownHuman = ownHuman;
        match = std::make_unique<HeadlessMatch>(start);
        return *match->loop;
    }

    // Every human runs right and fires on even frames, left on odd ones; human 2 jumps now and then.
    static FrameInput inputOf(int frame, std::uint8_t botSteered = 0) {
        FrameInput input;
        input.speedFactor = 1.0f;
        input.humanCount = humans;
        input.botSteered = botSteered;
        for (int h = 0; h < humans; ++h) {
            Actions& a = input.actions[h];
            a.set(frame % 2 == 0 ? Actions::right : Actions::left, true);
            a.set(Actions::fire, frame % 2 == 0);
            a.set(Actions::jump, h == 2 && frame % 30 == 0);
        }
        return input;
    }
};

}  // namespace

TEST_F(NetworkFrame, EachMachineShowsOnlyItsOwnHumansViewAtOneViewsSize) {
    const float places[humans] = {300.0f, 1200.0f, 700.0f};
    for (int own = 0; own < humans; ++own) {
        FrameLoop& loop = startNetwork(own);
        EXPECT_EQ(game.displayWidth, 320);
        EXPECT_EQ(game.displayHeight, 200);
        for (int h = 0; h < humans; ++h) standAt(*game.humans[h], places[h], floorRow);
        loop.runFrame(FrameInput{1.0f, humans, {}, 0});
        const Image& shown = loop.presentedFrame();
        ASSERT_EQ(&shown, &loop.ownView);
        const int cameraX = static_cast<int>(places[own]) - 160;
        EXPECT_EQ(viewPixel(shown, 0, 0, 300, 50), levelPixel(cameraX + 300, floorRow - 100 + 50)) << own;
    }
}

TEST_F(NetworkFrame, EveryMachineRunsTheSameMatchWhicheverHumanItShows) {
    std::uint64_t hashes[humans] = {};
    for (int own = 0; own < humans; ++own) {
        FrameLoop& loop = startNetwork(own);
        for (int frame = 0; frame < 300; ++frame) loop.runFrame(inputOf(frame, frame >= 150 ? 0x02 : 0));
        hashes[own] = matchStateHash();
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(hashes[0], hashes[2]);
}

TEST_F(NetworkFrame, AHumanWhoLeftIsSteeredByTheBotsRulesAndTheOthersByTheirActions) {
    FrameLoop& loop = startNetwork(0);
    FrameInput still{1.0f, humans, {}, 0b010};
    for (int frame = 0; frame < 5; ++frame) loop.runFrame(still);
    EXPECT_EQ(game.humans[0]->control.direction, 0);
    EXPECT_NE(game.humans[1]->control.direction, 0);  // the bots' rules always run somewhere
    EXPECT_EQ(game.humans[2]->control.direction, 0);
}

/*
 * Starts a headless match with two humans on a list of five skins, numbered 0 to 4, and checks
 * that a choice past the end falls back to skin 4 while skin 2 is kept.
 */
#include "tools/sim/headless_match.h"

#include <gtest/gtest.h>

#include <string>

#include "match/tiny_base.h"

TEST(HeadlessGame, AShortSkinListGivesTheHumansItsLastSkinAsTheGameDoes) {
    TinyBase base;
    std::string skins = "5\n";
    for (int skin = 0; skin < 5; ++skin) {
        const std::string name = TinyBase::skinName(skin);
        skins += name + " base/preview.bmp base/skins/" + name + ".txt\n";
    }
    base.dir.write("base/skins/skins.txt", skins);
    {
        const HeadlessGame headless;
        HeadlessSettings settings;
        settings.humans = 2;
        settings.bots = 3;
        const HeadlessMatch match(settings);
        EXPECT_STREQ(game.player1->name.data(), TinyBase::skinName(4).c_str()) << "skin 7 is past the list";
        EXPECT_STREQ(game.player2->name.data(), TinyBase::skinName(2).c_str());
    }
    // The global game outlives the match, so the first-run skin choices are set again for later
    // tests.
    game.skin1 = 7;
    game.skin2 = 2;
}

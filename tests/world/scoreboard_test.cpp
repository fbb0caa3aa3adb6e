/*
 * Checks the frag table from its first rows to its picture on screen: which fighters it lists, how
 * a change of frags reorders it, which sounds that queues, when the match ends and what the top
 * five look like. The fixture works through the global game object, where the scoreboard finds the
 * fighters and leaves its sounds and the end of the match. Tests that depend on who is human
 * therefore make the fighters before they build a Scoreboard, then compare rows and queued sounds
 * with values worked out by hand.
 */
#include "world/scoreboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "support/fixtures.h"
#include "support/traced_sheet.h"
#include "world/game_font.h"

namespace {

using Row = std::pair<int, int>;  // id, frags

class FragTable : public ::testing::Test {
protected:
    void SetUp() override {
        game.soundBank = std::make_unique<SoundBank>();
        game.matchOver = 0;
        game.twoPlayers = 0;
        // The expected ids count from 0, so the counter has to start there before any fighter is
        // made.
        game.nextPlayerId = 0;
        writeBmp(dir.file("sheet.bmp"), 320, 200, Rgb{});
    }
    // The game object outlives the fixture, so whatever a test put there is taken out again before
    // the next one runs.
    void TearDown() override {
        game.bots.reset();
        game.player1.reset();
        game.player2.reset();
        game.soundBank.reset();
        game.gameFont.reset();
        game.screen.reset();
        game.twoPlayers = 0;
        game.matchOver = 0;
        game.nextPlayerId = 0;
    }

    // Writes a one-line skin file holding the name, the sheet and a sound file. All skins share
    // the black sheet from SetUp, and none.wav is not created by the fixture.
    std::string skin(const std::string& name) {
        return dir.write(name + ".txt", name + " " + dir.file("sheet.bmp") + " " + dir.file("none.wav") + "\n");
    }

    // Player 1 (id 0), player 2 (id 1) when there are two humans, then the bots.
    void makeFighters(int humans, int bots) {
        game.player1 = std::make_unique<Player>(skin("alice"));
        if (humans == 2) {
            game.twoPlayers = 1;
            game.player2 = std::make_unique<Player>(skin("bob"));
        }
        game.bots = std::make_unique<BotSquad>();
        // There are three names, so a test can ask for at most three bots.
        const char* botNames[] = {"carl", "dora", "emil"};
        for (int i = 0; i < bots; ++i) game.bots->addBot(skin(botNames[i]));
    }

    // Replaces the ids and frags but leaves the names as the constructor set them. The rows are
    // not sorted here, so callers list them from most frags to fewest.
    static void setTable(Scoreboard& board, const std::vector<Row>& rows) {
        board.count = static_cast<int>(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            board.entries[i].id = rows[i].first;
            board.entries[i].frags = rows[i].second;
        }
    }

    static std::vector<Row> table(const Scoreboard& board) {
        std::vector<Row> rows;
        for (int i = 0; i < board.count; ++i) rows.emplace_back(board.entries[i].id, board.entries[i].frags);
        return rows;
    }

    // The sounds queued so far; every one of them is without a position.
    static std::vector<int> queued() {
        std::vector<int> sounds;
        for (int i = 0; i < game.soundBank->requestCount; ++i) {
            const SoundRequest& r = game.soundBank->requests[i];
            EXPECT_EQ(r.x, -1);
            EXPECT_EQ(r.y, -1);
            sounds.push_back(r.sound);
        }
        return sounds;
    }

    ScratchDir dir;
};

TEST_F(FragTable, ListsPlayerOnePlayerTwoThenTheBotsWithoutFrags) {
    makeFighters(2, 2);
    Scoreboard board;
    EXPECT_EQ(table(board), (std::vector<Row>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_STREQ(board.entries[0].name, "alice");
    EXPECT_STREQ(board.entries[1].name, "bob");
    EXPECT_STREQ(board.entries[3].name, "dora");
}

TEST_F(FragTable, OnePlayerMatchesListNoSecondHuman) {
    makeFighters(1, 1);
    // Built after the bot, and twoPlayers stays 0. Row 1 must still be carl, which shows that the
    // flag decides and not whether player2 exists.
    game.player2 = std::make_unique<Player>(skin("bob"));  // made, but the match has one human
    Scoreboard board;
    EXPECT_EQ(board.count, 2);
    EXPECT_STREQ(board.entries[1].name, "carl");
}

TEST_F(FragTable, ChangedRowsMoveByAdjacentSwaps) {
    struct Case {
        const char* what;
        std::vector<Row> before;
        int id;
        int delta;
        std::vector<Row> after;
    };
    // A changed row moves past rows it now equals, whichever way it goes. In the first case id 12
    // rises from 2 to 3 and passes both rows with 3; in the fifth, id 11 falls from 5 to 4 and
    // drops below the row with 4.
    const Case cases[] = {
        {"a gain passes the rows it equals", {{10, 3}, {11, 3}, {12, 2}}, 12, 1, {{12, 3}, {10, 3}, {11, 3}}},
        {"a gain takes the lead", {{10, 5}, {11, 4}}, 11, 1, {{11, 5}, {10, 5}}},
        {"a gain stops below a higher row", {{10, 7}, {11, 4}, {12, 4}}, 12, 1, {{10, 7}, {12, 5}, {11, 4}}},
        {"a loss falls below the rows it equals", {{10, 5}, {11, 5}, {12, 5}}, 10, -1, {{11, 5}, {12, 5}, {10, 4}}},
        {"a loss passes a row it now equals", {{10, 5}, {11, 5}, {12, 4}}, 11, -1, {{10, 5}, {12, 4}, {11, 4}}},
        {"the leader scoring again stays", {{10, 5}, {11, 5}}, 10, 1, {{10, 6}, {11, 5}}},
        {"the last row losing stays", {{10, 5}, {11, 0}}, 11, -1, {{10, 5}, {11, -1}}},
        {"an unknown id changes nothing", {{10, 5}, {11, 4}}, 99, 1, {{10, 5}, {11, 4}}},
    };
    for (const Case& c : cases) {
        Scoreboard board;
        setTable(board, c.before);
        board.addFrags(c.id, c.delta);
        EXPECT_EQ(table(board), c.after) << c.what;
    }
    // No fighters were made and the frags stay far from 17, so even a new leader must queue
    // nothing.
    EXPECT_TRUE(queued().empty());
}

TEST_F(FragTable, TheClosingStagesAreAnnouncedAndTwentyEndsTheMatch) {
    Scoreboard board;
    setTable(board, {{10, 16}, {11, 0}});
    // Starting from 16, the four calls reach 17, 18, 19 and 20. The check at the top of the loop
    // also shows that 19 frags do not yet end the match.
    const int expected[] = {sound::threeFragsLeft, sound::twoFragsLeft, sound::oneFragLeft, sound::perfect};
    for (int sound : expected) {
        EXPECT_EQ(game.matchOver, 0);
        game.soundBank->requestCount = 0;
        board.addFrags(10, 1);
        EXPECT_EQ(queued(), std::vector<int>{sound}) << "at " << board.entries[0].frags;
    }
    EXPECT_EQ(game.matchOver, 1);
}

TEST_F(FragTable, FallingBackRepeatsTheAnnouncement) {
    Scoreboard board;
    setTable(board, {{10, 19}});
    // 19 falls to 18 and announces two frags left, then returns to 19 and announces one. The
    // announcement follows the count reached, in either direction.
    board.addFrags(10, -1);
    board.addFrags(10, 1);
    EXPECT_EQ(queued(), (std::vector<int>{sound::twoFragsLeft, sound::oneFragLeft}));
    EXPECT_EQ(game.matchOver, 0);
}

TEST_F(FragTable, HumansHearWhenTheyTakeOrLoseTheLead) {
    // One human: id 0 is player 1, ids 1 and 2 are bots. Two humans: 0 and 1, the bot is 2.
    struct Case {
        const char* what;
        int humans;
        std::vector<Row> before;
        int scorer;
        std::vector<int> sounds;
    };
    // A lead change queues one sound at most: when player 1 takes it from player 2, takenLead is
    // heard and lostLead is not. Frags stay below 17, so no closing announcement mixes in.
    const Case cases[] = {
        {"player 1 takes the lead", 1, {{1, 5}, {0, 4}, {2, 0}}, 0, {sound::takenLead}},
        {"a bot takes it from player 1", 1, {{0, 5}, {1, 4}, {2, 0}}, 1, {sound::lostLead}},
        {"a bot takes it from a bot", 1, {{1, 5}, {2, 4}, {0, 0}}, 2, {}},
        {"the leader scores again", 1, {{0, 5}, {1, 4}, {2, 0}}, 0, {}},
        {"player 1 rises but not to the top", 1, {{1, 9}, {2, 4}, {0, 4}}, 0, {}},
        {"player 2 takes the lead", 2, {{2, 5}, {1, 4}, {0, 0}}, 1, {sound::takenLead}},
        {"a bot takes it from player 2", 2, {{1, 5}, {2, 4}, {0, 0}}, 2, {sound::lostLead}},
        {"a bot takes it from player 1", 2, {{0, 5}, {2, 4}, {1, 0}}, 2, {sound::lostLead}},
        {"player 1 takes it from player 2", 2, {{1, 5}, {0, 4}, {2, 0}}, 0, {sound::takenLead}},
    };
    for (const Case& c : cases) {
        // Each case makes its fighters anew, so the ids must restart at 0. makeFighters sets
        // twoPlayers but does not clear it, which is why that is done here too.
        game.nextPlayerId = 0;
        game.twoPlayers = 0;
        game.player2.reset();
        game.soundBank = std::make_unique<SoundBank>();
        // Both kinds of match come to three fighters, matching ids 0 to 2 in the rows.
        makeFighters(c.humans, c.humans == 1 ? 2 : 1);
        // Drops anything queued while the fighters were made, leaving the sounds of addFrags
        // alone.
        game.soundBank->requestCount = 0;
        Scoreboard board;
        setTable(board, c.before);
        board.addFrags(c.scorer, 1);
        EXPECT_EQ(queued(), c.sounds) << c.what;
    }
}

TEST_F(FragTable, TopFiveDrawsNamesAndFragsOfTheFirstRows) {
    fillPixelTables();
    game.screen = std::make_unique<Image>(320, 200);
    writeTracedSheet(dir.file("police.bmp"));
    game.gameFont = std::make_unique<GameFont>(dir.file("police.bmp"), 21);
    // Rows are given by their bottom edge, while frameDrawnAt takes the top, 21 pixels higher.
    auto glyphAt = [](int x, int bottom, int width) { return frameDrawnAt(x, bottom - 21, width, 21); };
    const char* names[] = {"b", "c", "d", "e", "f", "g", "h"};
    // One table shorter than five rows and one longer, to test both the early stop and the limit.
    for (int rows : {3, 7}) {
        SCOPED_TRACE(rows);
        game.screen->clear();
        Scoreboard board;
        board.count = rows;
        for (int i = 0; i < rows; ++i) board.entries[i] = ScoreEntry{i, 20 - i, names[i]};
        board.drawTopFive();
        for (int i = 0; i < 5; ++i) {
            const int bottom = 30 + 25 * i;
            if (i >= rows) {
                EXPECT_FALSE(glyphAt(10, bottom, 10)) << "row " << i;
                continue;
            }
            // A GlyphPlace gives the font row, then the column: digits are in row 0 and letters in
            // row 1, so "b" is {1, 1}. Frags are drawn as three digits with leading zeros: row 1
            // has 19 frags and shows 0, 1, 9.
            EXPECT_EQ(glyphAt(10, bottom, 10), (GlyphPlace{1, i + 1})) << "name of row " << i;
            EXPECT_EQ(glyphAt(205, bottom, 15), (GlyphPlace{0, 0})) << "hundreds of row " << i;
            EXPECT_EQ(glyphAt(220, bottom, 15), (GlyphPlace{0, (20 - i) / 10})) << "tens of row " << i;
            EXPECT_EQ(glyphAt(235, bottom, 15), (GlyphPlace{0, (20 - i) % 10})) << "units of row " << i;
        }
        // A sixth row would have its bottom at 155 and its top at 134.
        EXPECT_FALSE(tracedAt(10, 30 + 25 * 5 - 21)) << "a sixth row";
    }
}

}  // namespace

// The level checks of the content tool catch each broken rule, on small levels made here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dynamic_error.h"
#include "support/fixtures.h"
#include "tools/assets/level_rules.h"
#include "tools/assets/level_source.h"

namespace {

// A level of 64 x 48 cells of 8 x 8 pixels: '#' ground, anything else air.
class TestLevel {
public:
    // Everything starts as ground. The hall takes columns 1 to 62 and rows 25 to 39, which leaves
    // a frame one cell wide at the sides and a floor eight cells thick, whose top is at y 320.
    TestLevel() : rows_(48, std::string(64, '#')) {
        // A hall under a thick roof, so that every spawn point has a ceiling near it.
        fill(1, 25, 62, 39, '.');
    }

    // Both corners belong to the filled area, so equal corners fill one cell. They have to lie
    // within the 64 x 48 cells, as the indexes are used as given.
    void fill(int c0, int r0, int c1, int r1, char cell) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) rows_[r][c] = cell;
    }

    // The usual set: four spawn points, then every weapon and ammunition kind, on the floor.
    std::vector<LevelItem> standardItems() const {
        // The order matters to the cases below. Spawn points have the indexes 0 to 3, and kind k
        // has index k + 2, so the railgun, kind 8, is at 10.
        std::vector<LevelItem> items;
        for (int i = 0; i < 4; ++i) items.push_back(itemAt(0, 3 + 3 * i, 39));
        // The kinds stand at columns 15 to 57, three cells apart. The columns after 57 stay free
        // for the ledges and extra items of the tests.
        for (int kind = 2; kind <= 16; ++kind) items.push_back(itemAt(kind, 15 + 3 * (kind - 2), 39));
        return items;
    }

    // Places an item just inside its cell, in picture pixels: column 3 and row 39 give x 25 and y
    // 316, four pixels above the floor. The kind must be a valid index into the names.
    static LevelItem itemAt(int kind, int column, int row, int extra = 0) {
        return {itemKindNames[kind], kind, column * 8 + 1, row * 8 + 4, extra};
    }

    std::vector<std::string> problems(const std::vector<LevelItem>& items) const {
        // Paints the cells as a picture of 512 x 384 pixels with three bytes each, the form that
        // TerrainMask reads. Pixel (17, 9) takes its value from column 2, row 1.
        std::vector<unsigned char> bgr(512 * 384 * 3);
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 512; ++x) {
                // The two grey values are far apart so that they fall on either side of the ground
                // test.
                const unsigned char value = rows_[y / 8][x / 8] == '#' ? 200 : 20;
                for (int c = 0; c < 3; ++c) bgr[(y * 512 + x) * 3 + c] = value;
            }
        return levelProblems(TerrainMask(bgr.data()), items);
    }

private:
    std::vector<std::string> rows_;
};

// Looks for a part of a message, so a case can name the telling words and leave out the rest.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

std::string allOf(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += p + "; ";
    return all;
}

}  // namespace

TEST(LevelRules, AGoodLevelHasNoProblems) {
    const TestLevel level;
    const std::vector<std::string> problems = level.problems(level.standardItems());
    EXPECT_TRUE(problems.empty()) << allOf(problems);
}

TEST(LevelRules, ALedgeTwoCellsUpIsReachedAndOneThreeCellsUpIsNot) {
    TestLevel reachable;
    // The block stands on the floor and its top is at row 38, two cells above the floor at row 40.
    reachable.fill(58, 38, 61, 39, '#');
    EXPECT_TRUE(reachable.problems(reachable.standardItems()).empty())
        << allOf(reachable.problems(reachable.standardItems()));

    TestLevel tooHigh;
    // One row more puts the top at row 37, which is y 296. The block itself starts at x 464, and
    // the reported ledge starts one cell further left at 456.
    tooHigh.fill(58, 37, 61, 39, '#');
    const std::vector<std::string> problems = tooHigh.problems(tooHigh.standardItems());
    EXPECT_TRUE(mentions(problems, "ledge at x 456..495, y 296 cannot be reached")) << allOf(problems);
}

TEST(LevelRules, AFloatingShelfNeedsRoomAboveTheStepBelowIt) {
    // Steps two cells apart are climbable only if the fighter has head room to jump from each of them.
    TestLevel stairs;
    // The floor is at row 40, the step at 38 and the shelf at 36, so the way up takes two rises of
    // two cells.
    stairs.fill(59, 38, 61, 38, '#');
    stairs.fill(54, 36, 55, 36, '#');
    EXPECT_TRUE(stairs.problems(stairs.standardItems()).empty())
        << allOf(stairs.problems(stairs.standardItems()));

    TestLevel lowRoof = stairs;
    // A roof at row 35 leaves rows 36 and 37 open above the step. The step can still be reached,
    // but the jump on to the shelf needs more room.
    lowRoof.fill(57, 35, 61, 35, '#');
    EXPECT_TRUE(
        mentions(lowRoof.problems(lowRoof.standardItems()), "ledge at x 424..447, y 288 cannot be reached"))
        << allOf(lowRoof.problems(lowRoof.standardItems()));
}

TEST(LevelRules, EachBrokenRuleIsReported) {
    struct Case {
        const char* rule;
        // Gets both the level and its items because a rule may be broken in either. The lambdas
        // capture nothing, so they fit a plain function pointer.
        void (*breakIt)(TestLevel&, std::vector<LevelItem>&);
        const char* expected;
    };
    // Each case spoils one thing in the good level. The hole at column 0, row 30 is reported in
    // pixels as (0, 240). Clearing rows 40 to 46 leaves one row of frame for the items to fall
    // onto. Setting y to 43 * 8 = 344 puts an item below the floor top at 320. The last case adds
    // items until there are 201, one over the limit.
    const Case cases[] = {
        {"hole in the frame", [](TestLevel& l, std::vector<LevelItem>&) { l.fill(0, 30, 0, 30, '.'); },
         "the frame has a hole at (0, 240)"},
        {"frame too thin", [](TestLevel& l, std::vector<LevelItem>&) { l.fill(1, 40, 62, 46, '.'); },
         "falls onto the frame"},
        {"three spawn points", [](TestLevel&, std::vector<LevelItem>& i) { i.erase(i.begin()); },
         "3 spawn points, fewer than 4"},
        {"spawn point listed late",
         [](TestLevel&, std::vector<LevelItem>& i) { i.push_back(TestLevel::itemAt(0, 60, 39)); },
         "is listed after other items"},
        {"a weapon missing", [](TestLevel&, std::vector<LevelItem>& i) { i.erase(i.begin() + 4 + 6); },
         "no railgun"},
        {"an ammunition kind missing", [](TestLevel&, std::vector<LevelItem>& i) { i.pop_back(); },
         "no rails"},
        {"teleporter to itself",
         [](TestLevel&, std::vector<LevelItem>& i) { i.push_back(TestLevel::itemAt(1, 58, 39, 19)); },
         "not paired with a teleporter that leads back"},
        {"teleporters one way",
         [](TestLevel&, std::vector<LevelItem>& i) {
             // The standard set has 19 items, so these two get the indexes 19 and 20. The first
             // leads to the second, but the second leads to 0, a spawn point. In the case before,
             // a single teleporter at index 19 names itself.
             i.push_back(TestLevel::itemAt(1, 58, 39, 20));
             i.push_back(TestLevel::itemAt(1, 55, 39, 0));
         },
         "not paired with a teleporter that leads back"},
        {"item in the ground", [](TestLevel&, std::vector<LevelItem>& i) { i[5].y = 43 * 8; },
         "does not start in the open and fall onto ground"},
        {"item under a low roof", [](TestLevel& l, std::vector<LevelItem>&) { l.fill(14, 38, 16, 38, '#'); },
         "lies partly inside the ground"},
        {"item at the side margin", [](TestLevel&, std::vector<LevelItem>& i) { i[6].x = 0; },
         "does not start in the open and fall onto ground"},
        {"spawn point under open sky",
         [](TestLevel& l, std::vector<LevelItem>&) { l.fill(3, 1, 4, 24, '.'); }, "is not under a ceiling"},
        {"spawn point shut in",
         [](TestLevel& l, std::vector<LevelItem>&) {
             // The wall at column 7 fills the hall from roof to floor and cuts off the first spawn
             // point at column 3 from the rest.
             l.fill(7, 25, 7, 39, '#');
             l.fill(8, 25, 10, 35, '#');
         },
         "the first spawn point cannot be reached"},
        {"too many items",
         [](TestLevel&, std::vector<LevelItem>& i) {
             while (i.size() <= 200) i.push_back(TestLevel::itemAt(12, 30, 39));
         },
         "201 items, more than 200"},
    };
    // Each case starts from a new level and a new set of items, so the damage does not add up.
    for (const Case& c : cases) {
        TestLevel level;
        std::vector<LevelItem> items = level.standardItems();
        c.breakIt(level, items);
        const std::vector<std::string> problems = level.problems(items);
        EXPECT_TRUE(mentions(problems, c.expected)) << c.rule << ": " << allOf(problems);
    }
}

TEST(LevelSources, AreReadIntoItemsWithSpawnPointsFirstAndTeleportersLinked) {
    const ScratchDir scratch;
    std::string grid;
    for (int row = 0; row < 48; ++row) {
        std::string line(64, '#');
        // The twelve marked cells, 51 cells of air and the closing wall make 64. T is at column 2,
        // a at 5, S at 8 and U at 11.
        if (row == 10) line = "#.T..a..S..U" + std::string(51, '.') + "#";
        grid += line + "\n";
    }
    const std::string file =
        scratch.write("tiny.txt",
                      "name tiny\ntheme cave\nground # rock 200 200 200\nair . open 0 0 0\n"
                      "item S spawn 3\nitem T teleporter U\nitem U teleporter T\nitem a gun\n"
                      "grid\n" +
                          grid);
    const LevelSource level = readLevelSource(file);
    const std::vector<LevelItem> items = placeItems(level);
    // The spawn point moves to the front and the others keep their reading order: S, T, a, U. The
    // extra of S is the 3 from its own line, while the 3 of T is the index of U. U leads back with
    // 1, the index of T.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, 0);
    EXPECT_EQ(items[0].extra, 3);
    EXPECT_EQ(items[0].x, 8 * 8 + 1);
    EXPECT_EQ(items[0].y, 10 * 8 + 4);
    EXPECT_EQ(items[1].kind, 1);
    EXPECT_EQ(items[1].extra, 3);
    EXPECT_EQ(items[3].kind, 1);
    EXPECT_EQ(items[3].extra, 1);
    EXPECT_EQ(items[2].label, "gun");
}

TEST(LevelSources, BrokenSourcesAreRefusedNamingTheFile) {
    const ScratchDir scratch;
    const std::string header = "name tiny\ntheme cave\nground # rock 200 200 200\nair . open 0 0 0\n";
    // Each row is 64 cells and a line break, so substr(65) in the cases below removes exactly one
    // row.
    const std::string fullGrid = [] {
        std::string g;
        for (int row = 0; row < 48; ++row) g += std::string(64, '#') + "\n";
        return g;
    }();
    // Each source has one fault, and text is both its label and the words the message must
    // contain. The faults range from a grid of one row, or a last row of 63 cells, to a capital
    // letter in the name and a second meaning for the air symbol.
    const struct {
        const char* text;
        std::string source;
    } cases[] = {
        {"rows", header + "grid\n" + std::string(64, '#') + "\n"},
        {"cells", header + "grid\n" + fullGrid.substr(65) + std::string(63, '#') + "\n"},
        {"unknown symbol", header + "grid\n" + std::string(64, '?') + "\n" + fullGrid.substr(65)},
        {"the name", "name Tiny\ntheme cave\nground # rock 200 200 200\nair . open 0 0 0\ngrid\n" + fullGrid},
        {"unknown item kind", header + "item x bazooka\ngrid\n" + fullGrid},
        {"defined twice", header + "ground . rock 1 1 1\ngrid\n" + fullGrid},
        {"unknown keyword", header + "colour red\ngrid\n" + fullGrid},
    };
    for (const auto& c : cases) {
        const std::string file = scratch.write("broken.txt", c.source);
        try {
            readLevelSource(file);
            // Records the failure without leaving the test, so the remaining sources are still
            // tried.
            ADD_FAILURE() << "accepted a source with a bad " << c.text;
        } catch (const platform::DynamicError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(file), std::string::npos) << message;
            EXPECT_NE(message.find(c.text), std::string::npos) << message;
        }
    }
    EXPECT_THROW(readLevelSource(scratch.file("missing.txt")), platform::DynamicError);
}

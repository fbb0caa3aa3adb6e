/*
 * Checks the text format of a level in two stages. The first tests parse files with
 * LevelDescription alone and look at the records or at the exact fault reported. The later ones
 * call loadLevelDescription, which turns a parsed description into the level objects and tuning
 * values of the shared game state. Those objects outlive the call, so they have to be released
 * before the next load or test.
 */
#include <gtest/gtest.h>

#include <string>

#include "match/level_description.h"
#include "match/play_match.h"
#include "platform/dynamic_error.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "support/hostile_files.h"
#include "tiny_base.h"
#include "world/item_set.h"
#include "world/level_map.h"

namespace {

// Words may be split by any run of spaces or line breaks. A record is five words: name, kind, x,
// y, extra. Reading stops after the stated two records, so the trailing words do no harm.
TEST(LevelDescription, ReadsThePictureAndEveryRecordInOrder) {
    ScratchDir dir;
    const std::string path =
        dir.write("level.txt", "pics/arena.bmp 2\nspawn 0 10 20 3\n  crate 2 100 50 7  trailing words\n");
    const LevelDescription level(path);
    EXPECT_EQ(level.picturePath, "pics/arena.bmp");
    ASSERT_EQ(level.recordCount, 2);
    EXPECT_EQ(level.records[0].kind, 0);
    EXPECT_EQ(level.records[0].extra, 3);
    const ItemRecord& crate = level.records[1];
    EXPECT_EQ(crate.kind, 2);
    EXPECT_EQ(crate.x, 100);
    EXPECT_EQ(crate.y, 50);
    EXPECT_EQ(crate.extra, 7);
}

// The prefix picks the base as in C: 010 is 8, 0x1F is 31, -011 is -9. The tested word sits in the
// extra field because that one takes negative values, while x and y are range-checked. The count
// 01 goes through the same reading.
TEST(LevelDescription, ReadsNumbersAsDecimalOctalOrHexadecimalWithASign) {
    struct Case {
        const char* word;
        int value;
    };
    for (const Case c : {Case{"12", 12}, Case{"010", 8}, Case{"0x1F", 31}, Case{"0X10", 16}, Case{"-7", -7},
                         Case{"+5", 5}, Case{"0", 0}, Case{"-011", -9}}) {
        ScratchDir dir;
        const LevelDescription level(
            dir.write("level.txt", std::string("p.bmp 01 spawn 0 1 2 ") + c.word + "\n"));
        ASSERT_EQ(level.recordCount, 1) << c.word;
        EXPECT_EQ(level.records[0].extra, c.value) << c.word;
    }
}

// itemCount keeps the number the file states, while recordCount stops at the capacity. Each x
// equals its record's index, so the last check proves that the first records are kept and the
// surplus at the end is dropped.
TEST(LevelDescription, KeepsNoMoreRecordsThanTheItemSetHolds) {
    ScratchDir dir;
    std::string text = "p.bmp 250\n";
    for (int i = 0; i < 250; ++i) text += "spawn 0 " + std::to_string(i) + " 5 0\n";
    const LevelDescription level(dir.write("level.txt", text));
    EXPECT_EQ(level.itemCount, 250);
    EXPECT_EQ(level.recordCount, ItemSet::capacity);
    EXPECT_EQ(level.records[ItemSet::capacity - 1].x, ItemSet::capacity - 1);
}

TEST(LevelDescription, RefusesAFileItCannotUseWithAMessageNamingFileAndFault) {
    struct Case {
        const char* text;  // nullptr: no file at all
        const char* fault;
    };
    // 200 is one over the limit for a path or name, yet under the 255 allowed for any word, so the
    // more specific message is the one reported.
    const std::string longWord(200, 'a');
    const std::string longestWord(199, 'a');
    const std::string longPicture = longWord + " 1 spawn 0 1 1 0";
    const std::string longName = "p.bmp 1 " + longWord + " 0 1 1 0";
    const std::string hugeCount = "p.bmp " + std::string(200, 'x');
    const std::string hugeWord = "p.bmp " + std::string(5000, 'x');
    const std::string cutCount = "the item count \"" + std::string(60, 'x') + "…\" is not a number";
    // Faults are matched as substrings of the message. 08 fails because 8 is no octal digit, and
    // 99999999999 because it exceeds an int. 1000000000 does fit an int but lies outside the
    // picture; tripled, as loading does with positions, it would overflow. Kind 0 makes a spawn
    // point, whatever the name, and spawn points must precede all other items. In the last case
    // the message names record 2, the first that is no spawn point, rather than record 3.
    const Case cases[] = {
        {nullptr, "does not exist"},
        {"", "is empty"},
        {"p.bmp", "ends before the item count"},
        {"p.bmp many", "the item count \"many\" is not a number"},
        {"p.bmp 3 spawn 0 1 1 0 spawn 0 2 2 0", "ends in item record 3 of 3"},
        {"p.bmp 1 spawn 0 1 1", "ends in item record 1 of 1"},
        {"p.bmp 1 spawn 0 1 1z 0", "the y of item record 1 \"1z\" is not a number"},
        {"p.bmp 1 spawn 0 08 1 0", "the x of item record 1 \"08\" is not a number"},
        {"p.bmp 1 spawn 0 99999999999 1 0", "is not a number"},
        {"p.bmp 1 spawn 0 1000000000 1 0", "the x of item record 1 (1000000000) lies outside the 512 x 384"},
        {"p.bmp 1 spawn 0 512 1 0", "the x of item record 1 (512) lies outside"},
        {"p.bmp 1 spawn 0 -1 1 0", "the x of item record 1 (-1) lies outside"},
        {"p.bmp 1 spawn 0 1 384 0", "the y of item record 1 (384) lies outside"},
        {"p.bmp 1 spawn 0 1 -0x7fffffff 0", "the y of item record 1 (-2147483647) lies outside"},
        {longPicture.c_str(), "the level picture path is longer than 199 characters"},
        {longName.c_str(), "the name of item record 1 is longer than 199 characters"},
        {"p.bmp 0", "lists no spawn point"},
        {"p.bmp -2", "the item count (-2) is negative"},
        {hugeCount.c_str(), cutCount.c_str()},
        {hugeWord.c_str(), "a word is longer than 255 characters"},
        {"p.bmp 2 gun 2 1 1 0 door 1 2 2 0", "lists no spawn point"},
        {"p.bmp 2 gun 2 1 1 0 spawn 0 2 2 0", "item record 2 is a spawn point listed after item record 1"},
        {"p.bmp 4 spawn 0 1 1 0 gun 2 1 1 0 door 3 2 2 0 spawn 0 2 2 0",
         "item record 4 is a spawn point listed after item record 2"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string path = c.text ? dir.write("level.txt", c.text) : dir.file("missing.txt");
        try {
            LevelDescription level(path);
            ADD_FAILURE() << "accepted: " << (c.text ? c.text : "(no file)");
        } catch (const platform::DynamicError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
    ScratchDir dir;
    // The accepted side of the limits: 199 characters for path and name, and the picture's corners
    // (0, 0) and (511, 383).
    EXPECT_NO_THROW(LevelDescription(dir.write("level.txt", longestWord + " 1 " + longestWord + " 0 1 1 0")));
    EXPECT_NO_THROW(LevelDescription(dir.write("corner.txt", "p.bmp 2 spawn 0 0 0 0 spawn 0 511 383 0")));
}

TEST(LevelDescription, RefusesADescriptionThatIsNoSmallPlainFileAtOnce) {
    ScratchDir dir;
    for (const HostileFile& hostile : hostileFiles) {
        const std::string path = dir.file("level-" + std::to_string(static_cast<int>(hostile.kind)) + ".txt");
        makeHostileFile(path, hostile.kind);
        try {
            LevelDescription level(path);
            ADD_FAILURE() << "accepted " << hostile.what;
        } catch (const platform::DynamicError& error) {
            // rfind from position 0 matches only at the start, so the message must begin with this
            // text but may go on after it.
            EXPECT_EQ(std::string(error.what()).rfind("level description " + path + ": " + hostile.says, 0), 0u)
                << hostile.what << ": " << error.what();
        }
    }
}

TEST(LevelDescription, AGoodDescriptionPaddedPast64KilobytesIsRefused) {
    ScratchDir dir;
    const std::string good = "p.bmp 1 spawn 0 1 1 0\n";
    // Exactly 65536 bytes still pass. The padding is blanks alone, so the refusal below can come
    // only from the size, not from the words.
    EXPECT_NO_THROW(LevelDescription(dir.write("fits.txt", good + std::string(64 * 1024 - good.size(), ' '))));
    const std::string path = dir.write("padded.txt", good + std::string(64 * 1024, ' '));
    try {
        LevelDescription level(path);
        ADD_FAILURE() << "accepted a description of more than 64 KB";
    } catch (const platform::DynamicError& error) {
        EXPECT_EQ(std::string(error.what()), "level description " + path + ": is larger than 64 KB");
    }
}

class LoadLevelDescription : public ::testing::Test {
protected:
    void SetUp() override {
        game.screen = std::make_unique<Image>(320, 200);
        fillPixelTables();
    }
    // The skill goes back to 2 because the tuning test changes it and the game state is shared
    // between tests.
    void TearDown() override {
        releaseLevelObjects();
        game.screen.reset();
        game.skill = 2;
    }
    TinyBase base;
};

// The crate's (100, 50) becomes (300, 150), and the last number of the first record arrives as its
// jitter. The record named west counts as a spawn point because its kind is 0.
TEST_F(LoadLevelDescription, AddsEachRecordAtThreeTimesItsPositionInFileOrder) {
    // Ground from picture row 50, so the crate at (100, 50) already stands on it.
    writeBmp("base/maps/arena.bmp", 512, 384, [](int, int y) { return y >= 50 ? floorGround : leftAir; });
    base.dir.write("base/maps/crate.txt", "base/maps/arena.bmp 2\nwest 0 20 40 4\ncrate 2 100 50 7\n");
    loadLevelDescription("base/maps/crate.txt");
    ASSERT_TRUE(game.levelMap && game.items && game.arsenal && game.effects && game.particles);
    ASSERT_EQ(game.items->count, 2);
    EXPECT_EQ(game.items->spawnPointCount, 1);
    const Item& crate = game.items->records[1];
    EXPECT_EQ(crate.kind, 2);
    EXPECT_EQ(crate.x, 300);
    EXPECT_EQ(crate.y, 150);
    EXPECT_EQ(game.items->records[0].jitter, 4);
}

TEST_F(LoadLevelDescription, SetsTheTuningValuesByTheSkill) {
    struct Case {
        int skill;
        double targetRate;
        int nightmare;
    };
    for (const Case c :
         {Case{0, 70.0, 0}, Case{1, 80.0, 0}, Case{2, 90.0, 0}, Case{3, 100.0, 1}, Case{7, 55.0, 0}}) {
        game.skill = c.skill;
        // Starting values differ from the expected ones, so a skipped assignment shows. Skills 0
        // to 3 give 70 + 10 * skill; skill 7 matches none of them and must leave the 55 set here,
        // yet still clear nightmare.
        game.targetRate = 55.0;
        game.speedFactor = 0.5f;
        game.verticalFactor = 1.0f;
        game.matchOver = 1;
        game.nightmare = 1;
        game.nextPlayerId = 9;
        loadLevelDescription("base/maps/arena.txt");
        EXPECT_EQ(game.targetRate, c.targetRate) << c.skill;
        EXPECT_EQ(game.nightmare, c.nightmare) << c.skill;
        EXPECT_EQ(game.speedFactor, 3.0f);
        EXPECT_EQ(game.verticalFactor, 2.0f);
        EXPECT_EQ(game.matchOver, 0);
        EXPECT_EQ(game.nextPlayerId, 0);
        // Released on each pass so that the next skill loads into a state without level objects.
        releaseLevelObjects();
    }
}

// The file promises two records and holds one. The whole description has to be read before the
// first object is built, or a failed load would leave some of these pointers set.
TEST_F(LoadLevelDescription, BuildsNothingFromAFaultyFile) {
    base.dir.write("base/maps/bad.txt", "base/maps/arena.bmp 2\nwest 0 20 40 4\n");
    EXPECT_THROW(loadLevelDescription("base/maps/bad.txt"), platform::DynamicError);
    EXPECT_FALSE(game.levelMap || game.items || game.arsenal || game.effects || game.particles);
}

// The description itself is valid here: parsing does not look for the picture, as the p.bmp of the
// earlier tests shows. The error therefore comes from loading the image and names the picture
// instead of the description.
TEST_F(LoadLevelDescription, AMissingLevelPictureCannotBeLoaded) {
    base.dir.write("base/maps/nopic.txt", "base/maps/none.bmp 1\nwest 0 20 40 4\n");
    try {
        loadLevelDescription("base/maps/nopic.txt");
        ADD_FAILURE() << "no error";
    } catch (const platform::DynamicError& error) {
        EXPECT_STREQ(error.what(), "could not load image base/maps/none.bmp");
    }
}

}  // namespace

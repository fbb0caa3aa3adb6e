// The content a network match depends on: every file of base/ and of the player's own levels and skins in
// the lists, and a refusal that names what differs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/own_entries.h"
#include "net/content_hash.h"
#include "shell/game_state.h"
#include "shell/name_list.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

// A content root with a small base/ and a built-in list entry, and a player's own level "plateau" and
// skin "mira" in the lists.
class GameContentTest : public ::testing::Test {
protected:
    // The folders must be complete before makeLists hands them to addOwnEntries, so that call
    // comes last.
    void SetUp() override {
        // The game object outlives the fixture, so the old root is kept here for TearDown to put
        // back.
        keptRoot = game.contentRoot;
        game.contentRoot = dir.file("root");
        fs::create_directories(dir.file("root/base/maps"));
        std::ofstream(dir.file("root/base/maps/level.txt")) << "built in\n";
        writeBmp(dir.file("root/base/preview.bmp"), 320, 200, Rgb{});
        const fs::path level = fs::path(dir.file("own/levels/plateau"));
        fs::create_directories(level);
        writeBmp((level / "level.bmp").string(), 512, 384, Rgb{});
        writeBmp((level / "preview.bmp").string(), 320, 200, Rgb{9, 9, 9});
        std::ofstream(level / "level.txt") << "level.bmp 1 spawn 0 10 10 0\n";
        const fs::path skin = fs::path(dir.file("own/skins/mira"));
        fs::create_directories(skin);
        writeBmp((skin / "sheet.bmp").string(), 320, 200, Rgb{30, 160, 30});
        writeBmp((skin / "preview.bmp").string(), 320, 200, Rgb{9, 9, 9});
        writeWav((skin / "jump.wav").string(), 1);
        std::ofstream(skin / "skin.txt") << "mira sheet.bmp jump.wav\n";
        makeLists();
    }
    void TearDown() override {
        game.skinList.reset();
        game.levelList.reset();
        game.contentRoot = keptRoot;
    }

    // Both lists start from the same one-entry file, so "builtin" stands in each before the
    // player's own folders are added. A fault reported while adding them fails the test here,
    // before a hash is taken.
    void makeLists() {
        const std::string builtIn = dir.write("root/base/list.txt", "1\nbuiltin base/preview.bmp base/maps/level.txt\n");
        std::ostringstream faults;
        game.skinList = std::make_unique<NameList>(builtIn, 10, 10);
        addOwnEntries(*game.skinList, dir.file("own/skins"), OwnEntryKind::skin, faults);
        game.levelList = std::make_unique<NameList>(builtIn, 10, 10);
        addOwnEntries(*game.levelList, dir.file("own/levels"), OwnEntryKind::level, faults);
        ASSERT_EQ(faults.str(), "");
    }

    // One byte of the file turned over.
    void touchByte(const std::string& file) {
        // Opening for reading and writing together keeps the contents; writing alone would empty
        // the file.
        std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
        stream.seekg(-1, std::ios::end);
        const char last = static_cast<char>(stream.get());
        // Reading the last byte moved the position past it. A file stream also needs a seek
        // between a read and a write, so this line does both jobs.
        stream.seekp(-1, std::ios::end);
        // Flipping one bit gives a different byte whatever it was, and the length stays: a closing
        // newline, 0x0a, becomes 0x2a.
        stream.put(static_cast<char>(last ^ 0x20));
    }

    ScratchDir dir;
    std::string keptRoot;
};

}  // namespace

TEST_F(GameContentTest, AnyByteOfBaseOrOfAnOwnPictureSheetOrSoundChangesTheHash) {
    const GameContent before = gameContent();
    // The built-in entry is in both lists but not counted here. The skin comes at index 0 and the
    // level at 1, which the own column of the table below relies on.
    ASSERT_EQ(before.own.size(), 2u);
    EXPECT_FALSE(before.own[0].level);
    EXPECT_EQ(before.own[0].name, "mira");
    EXPECT_TRUE(before.own[1].level);
    EXPECT_EQ(before.own[1].name, "plateau");
    struct Case {
        const char* file;
        bool inBase;
        int own;  // the own entry whose hash changes, -1 for none
    };
    const Case cases[] = {
        {"root/base/maps/level.txt", true, -1},
        {"root/base/preview.bmp", true, -1},
        {"own/levels/plateau/level.bmp", false, 1},
        {"own/levels/plateau/level.txt", false, 1},
        {"own/skins/mira/sheet.bmp", false, 0},
        {"own/skins/mira/jump.wav", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Damaged files are not put back, so each round takes a new hash to compare with instead
        // of using the first one.
        const GameContent was = gameContent();
        touchByte(dir.file(c.file));
        const GameContent now = gameContent();
        EXPECT_NE(now.whole, was.whole);
        EXPECT_EQ(now.base != was.base, c.inBase);
        // Both sides are bools, so this checks that the entry at c.own changed and also that the
        // other did not. With -1 neither may change.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(now.own[i].hash != was.own[i].hash, i == c.own) << i;
    }
}

TEST_F(GameContentTest, ARefusalNamesWhatDiffers) {
    const GameContent host = gameContent();
    // Makes the hello of a joiner whose content equals the host's except for one change. The
    // change works on a copy, so the cases don't affect each other.
    auto joinerWith = [&](auto change) {
        GameContent joiner = host;
        change(joiner);
        // The changes below touch a part and leave the whole hash alone, so it is made to differ
        // here as it would with really different files.
        joiner.whole ^= 1;
        net::Hello hello;
        describeContent(joiner, hello);
        return hello;
    };
    struct Case {
        net::Hello joiner;
        const char* notice;
        const char* reason;
    };
    // Index 1 is the level plateau. Marking it as a skin leaves the host's level without a match,
    // so it counts as lacking. With an extra entry all of the host's own still match, which leaves
    // just the general wording.
    const Case cases[] = {
        {joinerWith([](GameContent& c) { c.base ^= 1; }), "its base/ differs",
         "the host's base/ differs from this machine's"},
        {joinerWith([](GameContent& c) { c.own[1].hash ^= 1; }), "its own level plateau differs",
         "the host's own level plateau differs from this machine's"},
        {joinerWith([](GameContent& c) { c.own.erase(c.own.begin() + 1); }), "it lacks the level plateau",
         "this machine lacks the host's level plateau"},
        {joinerWith([](GameContent& c) { c.own[1].level = false; }), "it lacks the level plateau",
         "this machine lacks the host's level plateau"},
        {joinerWith([](GameContent& c) { c.own.push_back({true, "extra", 5}); }), "its own levels and skins differ",
         "the host's own levels and skins differ from this machine's"},
    };
    for (const Case& c : cases) {
        const ContentDifference difference = contentDifference(host, c.joiner);
        EXPECT_EQ(difference.notice, c.notice);
        EXPECT_EQ(difference.reason, c.reason) << c.notice;
    }
}

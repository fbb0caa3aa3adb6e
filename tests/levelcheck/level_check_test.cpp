/*
 * Draws small levels from functions of picture coordinates, writes them to scratch folders and
 * compares what checkLevelFolder returns: faults, notes and a count of states. A picture function
 * and a text of item records go into LevelFolder, which lays out the level's files; the checker
 * then reads them from disk. allFaults and pitLines turn the result into text that can be
 * compared. The tests count on a working directory from which the game's content can be found,
 * except the one that leaves it on purpose.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "shell/name_list.h"
#include "support/fixtures.h"
#include "tools/levelcheck/level_check.h"

namespace {

constexpr Rgb rock{180, 140, 90};
constexpr Rgb sky{10, 10, 30};
constexpr int floorTop = 300;  // picture rows from here down are ground

bool inFrame(int x, int y) { return x < 8 || x >= 504 || y < 8 || y >= 376; }

// A closed room with a flat floor.
Rgb room(int x, int y) { return inFrame(x, y) || y >= floorTop ? rock : sky; }

// The room with a block at x 300..360, y 150..250 holding a sealed pocket at 310..350, 160..240.
Rgb sealedPocket(int x, int y) {
    const bool block = x >= 300 && x < 360 && y >= 150 && y < 250;
    const bool pocket = x >= 310 && x < 350 && y >= 160 && y < 240;
    return (block && !pocket) ? rock : room(x, y);
}

// The room with a pit 60 wide and 60 deep in the floor, far more than a jump.
Rgb pit(int x, int y) { return (x >= 200 && x < 260 && y >= floorTop && y < 360) ? sky : room(x, y); }

// The floor with a shaft through the frame at x 240..270, down to the bottom of the level.
Rgb shaft(int x, int y) { return (x >= 240 && x < 270 && y >= floorTop) ? sky : room(x, y); }

// Only a floor: nothing at the sides of the level.
Rgb openFloor(int, int y) { return y >= floorTop ? rock : sky; }

// The room's right part raised by `height` picture rows.
std::function<Rgb(int, int)> step(int height) {
    // The height is captured by value, since the returned function is used after step has
    // returned. A height of 22 makes ground from row 300 - 22 = 278 down for columns from 350 on;
    // the left part keeps its floor at 300.
    return [height](int x, int y) { return (x >= 350 && y >= floorTop - height) ? rock : room(x, y); };
}

// The first line counts the records. Each record is a name, a kind, x, y and a last number, which
// for a teleporter (kind 1) is the position of its partner counted from 0. Kind 0 is a spawn
// point. Items at y 290 are ten rows above the floor.
const std::string twoSpawnsAndAGun = "3\nwest 0 100 290 0\neast 0 400 290 0\ngun 2 250 290 0\n";

// A level folder named `name` in a scratch folder: level.txt, level.bmp and preview.bmp.
struct LevelFolder {
    LevelFolder(const std::function<Rgb(int, int)>& picture, const std::string& records,
                const std::string& name = "arena", const std::string& picturePath = "level.bmp") {
        folder = std::filesystem::path(dir.file(name));
        std::filesystem::create_directories(folder);
        writeBmp((folder / "level.bmp").string(), 512, 384, picture);
        writeBmp((folder / "preview.bmp").string(), 320, 200, Rgb{60, 60, 60});
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test lets the checker read the file.
        std::ofstream(folder / "level.txt") << picturePath << "\n" << records;
    }
    ScratchDir dir;
    std::filesystem::path folder;
};

std::string allFaults(const LevelCheck& check) {
    std::string text;
    for (const LevelFault& fault : check.faults) text += fault.line() + "\n";
    return text;
}

TEST(LevelCheck, AClosedRoomWithEverythingOnTheFloorHasNoFaults) {
    const LevelFolder level(room, twoSpawnsAndAGun);
    const LevelCheck check = checkLevelFolder(level.folder);
    EXPECT_TRUE(check.faults.empty()) << allFaults(check);
    // Two spawn points give two notes, and both must count 2 of 2, so the spawn point a search
    // starts from counts as reached. An empty list would let the loop below pass without a check.
    ASSERT_EQ(check.notes.size(), 2u);
    for (const std::string& note : check.notes) {
        EXPECT_NE(note.find("reaches 2 of 2 spawn points, 0 of 0 teleporters, 1 of 1 other items"), std::string::npos)
            << note;
    }
}

// A case needs one matching fault, and others may stand beside it. The picture with the pit shows
// why: it gives both the fault about the pit and the one about spawn points cut off from each
// other, and two cases look for one each.
TEST(LevelCheck, EachFaultIsNamedWithItsFileAndPlace) {
    struct Case {
        const char* title;
        std::function<Rgb(int, int)> picture;
        std::string records;
        const char* file;   // the end of the file named
        const char* fault;  // a part of the fault line
    };
    // How the coordinates bring about some of the faults: (250, 320) is 20 rows below the floor's
    // top at 300; (4, 200) is inside the 8 pixel frame; column 250 is within the shaft's 240 to
    // 269, which is open to the last row. The step of 23 rows is 69 level rows at three to a
    // picture row, one more than the jump's 68.
    const Case cases[] = {
        {"buried item", room, "2\nwest 0 100 290 0\ngun 2 250 320 0\n", "level.txt",
         "item record 2 at (250, 320): is buried in the ground"},
        {"spawn point in a wall", room, "2\nwest 0 100 290 0\ninside 0 4 200 0\n", "level.txt",
         "item record 2 at (4, 200): is buried: a fighter there stands inside the ground"},
        {"item at the level's edge", openFloor, "2\nwest 0 100 290 0\ngun 2 0 100 0\n", "level.txt",
         "item record 2 at (0, 100): floats: there is no ground under it"},
        {"item over a shaft", shaft, "2\nwest 0 100 290 0\ngun 2 250 100 0\n", "level.txt",
         "item record 2 at (250, 100): falls through the bottom of the level"},
        {"teleporter to nowhere", room, "2\nwest 0 100 290 0\ndoor 1 200 290 5\n", "level.txt",
         "item record 2 at (200, 290): the teleporter leads to item 5 (counted from 0), which is not a teleporter"},
        {"teleporter to a gun", room, "3\nwest 0 100 290 0\ndoor 1 200 290 2\ngun 2 250 290 1\n", "level.txt",
         "which is not a teleporter leading back to it"},
        {"unknown kind", room, "2\nwest 0 100 290 0\nthing 17 250 290 0\n", "level.txt",
         "item record 2 at (250, 290): kind 17 is none of the game's 0 to 16"},
        {"sealed item", sealedPocket, "3\nwest 0 100 290 0\neast 0 400 290 0\ngun 2 320 230 0\n", "level.txt",
         "item record 3 at (320, 230): no spawn point reaches it"},
        {"a ledge one row above the jump", step(23), "2\nwest 0 100 290 0\ngun 2 450 200 0\n", "level.txt",
         "item record 2 at (450, 200): no spawn point reaches it"},
        {"pit", pit, twoSpawnsAndAGun, "level.bmp", "a pit: a fighter who gets here can never get back"},
        {"spawn points apart", pit, twoSpawnsAndAGun, "level.txt",
         "item record 1 at (100, 290): from here no fighter reaches the spawn point of item record 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const LevelFolder level(c.picture, c.records);
        const std::string faults = allFaults(checkLevelFolder(level.folder));
        const std::string file = (level.folder / c.file).string();
        EXPECT_NE(faults.find(file + ": "), std::string::npos) << faults;
        EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    }
}

// Keeps the faults whose text begins with "a pit", in their order, and leaves out the file, so
// that whole strings can be compared without the scratch folder's path.
std::vector<std::string> pitLines(const LevelCheck& check) {
    std::vector<std::string> lines;
    for (const LevelFault& fault : check.faults) {
        if (fault.what.starts_with("a pit")) lines.push_back(fault.where + ": " + fault.what);
    }
    return lines;
}

// The floor with two pits 60 wide and 60 deep, far apart.
Rgb twoPits(int x, int y) {
    const bool second = x >= 380 && x < 440 && y >= floorTop && y < 360;
    return second ? sky : pit(x, y);
}

// The expected ranges follow from the geometry. The upper row is 23 above the ground: 360 - 23 =
// 337 in a pit and 300 - 23 = 277 on the open floor. The largest column is 9 short of the right
// end of the open space: 260 - 9 = 251, 440 - 9 = 431 and 512 - 9 = 503.
TEST(LevelCheck, APitIsReportedOncePerStretchWithItsExtent) {
    const std::string stuck = "a pit: a fighter who gets here can never get back to a spawn point";
    const std::string leftEdge = "; the level's left edge holds a fighter fast: a wall there keeps fighters off it";
    const std::string rightEdge = "; the level's right edge holds a fighter fast: a wall there keeps fighters off it";
    struct Case {
        const char* title;
        std::function<Rgb(int, int)> picture;
        std::string records;
        std::vector<std::string> pits;
    };
    const Case cases[] = {
        // Stuck at each edge at every height a jump or a fall left the fighter at: one stretch each. In a pit
        // the fighter runs from wall to wall and jumps 23 rows up from its bottom.
        {"open at both sides", openFloor, twoSpawnsAndAGun,
         {"from (0, 277) to (0, 300): " + stuck + leftEdge, "from (503, 277) to (503, 300): " + stuck + rightEdge}},
        {"a pit in the floor", pit, "3\nwest 0 100 290 0\neast 0 400 290 0\ngun 2 250 290 0\n",
         {"from (200, 337) to (251, 360): " + stuck}},
        {"two pits apart", twoPits, "3\nwest 0 100 290 0\neast 0 320 290 0\ngun 2 470 290 0\n",
         {"from (200, 337) to (251, 360): " + stuck, "from (380, 337) to (431, 360): " + stuck}},
        {"a closed room", room, twoSpawnsAndAGun, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const LevelFolder level(c.picture, c.records);
        EXPECT_EQ(pitLines(checkLevelFolder(level.folder)), c.pits);
    }
}

// The README's worked example, its picture made as the README describes it and its description taken from
// the README as it stands.
std::string readmeExampleRecords() {
    std::ifstream readme(std::filesystem::path(KELVO_SOURCE_DIR) / "README.md");
    std::string line;
    // The loop has no body: it leaves the stream just after the line that introduces the
    // description. When no line matches, the later reads fail too and the result is an empty
    // string, which the test catches by its check for a leading "5".
    while (std::getline(readme, line) && line.find("levels/plateau/level.txt`:") == std::string::npos) {
    }
    std::string records;
    std::getline(readme, line);  // the empty line before the block
    while (std::getline(readme, line) && line.starts_with("    ")) {
        // The picture's name is left out because LevelFolder writes that line itself; kept, it
        // would stand where the record count belongs.
        if (line.find("level.bmp") == std::string::npos) records += line.substr(4) + "\n";
    }
    return records;
}

Rgb plateau(int x, int y) {
    const bool walls = x < 8 || x >= 504;
    const bool ledge = x >= 200 && x <= 311 && y >= 280 && y <= 287;
    return walls || ledge || y >= 300 ? rock : sky;
}

TEST(LevelCheck, TheReadmesWorkedExamplePasses) {
    const std::string records = readmeExampleRecords();
    ASSERT_TRUE(records.starts_with("5\n")) << records;
    const LevelFolder level(plateau, records, "plateau");
    const LevelCheck check = checkLevelFolder(level.folder);
    EXPECT_TRUE(check.faults.empty()) << allFaults(check);
    EXPECT_EQ(check.notes.size(), 3u);
}

TEST(LevelCheck, ASpawnPointAfterOtherItemsIsAFault) {
    const LevelFolder level(room, "3\ngun 2 250 290 0\nwest 0 100 290 0\neast 0 400 290 0\n");
    const LevelCheck check = checkLevelFolder(level.folder);
    ASSERT_FALSE(check.faults.empty());
    EXPECT_NE(allFaults(check).find("spawn point"), std::string::npos) << allFaults(check);
}

TEST(LevelCheck, TheJumpReachesALedgeAsHighAsTheGamesArcAndTeleportersCarry) {
    struct Case {
        const char* title;
        std::function<Rgb(int, int)> picture;
        std::string records;
    };
    // The step of 23 in the fault table is out of reach and this one of 22 is not, so the two
    // tests hold the jump's limit from both sides. In the second case the last numbers 3 and 2 are
    // each other's position counted from 0. The pocket has no other way in, and the pair also
    // leads out again, so it is no pit.
    const Case cases[] = {
        // 22 picture rows are 66 level rows; the game's jump rises 68.
        {"ledge within the jump", step(22), "2\nwest 0 100 290 0\ngun 2 450 200 0\n"},
        {"pocket through a teleporter pair", sealedPocket,
         "4\nwest 0 100 290 0\neast 0 400 290 0\nin 1 180 290 3\nout 1 320 230 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const LevelFolder level(c.picture, c.records);
        const LevelCheck check = checkLevelFolder(level.folder);
        EXPECT_TRUE(check.faults.empty()) << allFaults(check);
        // An empty fault list could also come from a check that did not search; a positive count
        // shows that the search was made.
        EXPECT_GT(check.states, 0);
    }
}

TEST(LevelCheck, FilesThatCannotBeUsedStopTheCheckWithTheirFault) {
    struct Case {
        const char* title;
        std::string picturePath;
        std::string records;
        const char* file;
        const char* fault;
    };
    const Case cases[] = {
        {"missing picture", "gone.bmp", twoSpawnsAndAGun, "gone.bmp", "does not exist"},
        {"picture of the wrong size", "small.bmp", twoSpawnsAndAGun, "small.bmp", "is 100 x 100 pixels, not 512 x 384"},
        {"picture outside the folder", "../level.bmp", twoSpawnsAndAGun, "level.txt",
         "the level picture: ../level.bmp lies outside the level's folder"},
        {"short description", "level.bmp", "1\nwest 0 100", "level.txt", "ends in item record 1 of 1"},
        {"no description", "level.bmp", "", "level.txt", "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const LevelFolder level(room, c.records, "arena", c.picturePath);
        // Written for each case but named by only one level.txt; the unused picture must not add a
        // fault of its own.
        writeBmp((level.folder / "small.bmp").string(), 100, 100, rock);
        if (c.records.empty()) std::filesystem::remove(level.folder / "level.txt");
        const LevelCheck check = checkLevelFolder(level.folder);
        ASSERT_EQ(check.faults.size(), 1u) << allFaults(check);
        EXPECT_NE(check.faults[0].line().find(c.fault), std::string::npos) << check.faults[0].line();
        EXPECT_TRUE(check.faults[0].file.ends_with(c.file)) << check.faults[0].file;
        EXPECT_EQ(check.states, 0);
    }
}

TEST(LevelCheck, WithoutTheGamesContentItSaysSo) {
    const LevelFolder level(room, twoSpawnsAndAGun);
    // The checker now runs from the level's own folder, where a relative path does not lead to the
    // game's content. The object is declared after level, so it is destroyed first, before the
    // scratch folder.
    const WorkingFolder inLevel(level.folder);
    const LevelCheck check = checkLevelFolder(".");
    ASSERT_EQ(check.faults.size(), 1u) << allFaults(check);
    EXPECT_NE(check.faults[0].line().find("the game's content is missing"), std::string::npos) << allFaults(check);
}

TEST(LevelCheck, AFolderTheMenusCannotListIsNamed) {
    const LevelFolder level(room, twoSpawnsAndAGun, "arena2");
    std::filesystem::remove(level.folder / "preview.bmp");
    const std::string faults = allFaults(checkLevelFolder(level.folder));
    EXPECT_NE(faults.find("the folder's name is not 1 to 19 lowercase letters"), std::string::npos) << faults;
    EXPECT_NE(faults.find((level.folder / "preview.bmp").string() + ": does not exist"), std::string::npos) << faults;
}

TEST(LevelCheck, TheMapIsAPictureOfTheLevel) {
    const LevelFolder level(pit, twoSpawnsAndAGun);
    const std::string map = level.dir.file("map.png");
    checkLevelFolder(level.folder, map);
    std::ifstream file(map, std::ios::binary);
    // Zeroed first, so a missing or short file leaves bytes that cannot match. A PNG file starts
    // with a byte that is not text, hence the comparison from the second byte on.
    char signature[4] = {};
    file.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    const std::string faults = allFaults(checkLevelFolder(level.folder, level.dir.file("nowhere/map.png")));
    EXPECT_NE(faults.find("the map picture cannot be written"), std::string::npos) << faults;
}

TEST(LevelCheck, EveryBuiltInLevelPasses) {
    const NameList levels("base/maps/maps.txt", 100, 100);
    // Without this an empty or unread list would let the loop run zero times and the test pass.
    ASSERT_GT(levels.count, 0);
    for (int i = 0; i < levels.count; ++i) {
        const std::filesystem::path folder = std::filesystem::path(levels.entries[i].file).parent_path();
        const LevelCheck check = checkLevelFolder(folder);
        EXPECT_TRUE(check.faults.empty()) << folder << "\n" << allFaults(check);
        EXPECT_FALSE(check.notes.empty()) << folder;
    }
}

}  // namespace

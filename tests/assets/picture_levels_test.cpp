// The shipped levels, loaded and filled with their items by the game's own code, keep the level rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dynamic_error.h"
#include "shell/game_state.h"
#include "shell/name_list.h"
#include "support/fixtures.h"
#include "support/generated_pictures.h"
#include "tools/assets/level_rules.h"
#include "tools/assets/levels.h"
#include "world/item_set.h"
#include "world/level_map.h"

namespace {

struct LevelFile {
    std::string name;
    std::string picture;
    std::vector<LevelItem> items;
};

// Reads the list and the descriptions with plain streams, apart from the game's own readers, so
// the tests have raw values to compare with.
std::vector<LevelFile> shippedLevels() {
    const std::filesystem::path root = generatedPictureRoot();
    std::ifstream list(root / "base/maps/maps.txt");
    int count = 0;
    list >> count;
    std::vector<LevelFile> levels;
    for (int i = 0; i < count; ++i) {
        std::string name, preview, file;
        list >> name >> preview >> file;
        std::ifstream description(root / file);
        LevelFile level{name, "", {}};
        int items = 0;
        // A description gives its picture and the number of items, then five values for each item.
        // Positions are in pixels of the 512 x 384 picture, before any scaling.
        description >> level.picture >> items;
        for (int n = 0; n < items; ++n) {
            LevelItem item{};
            description >> item.label >> item.kind >> item.x >> item.y >> item.extra;
            level.items.push_back(item);
        }
        levels.push_back(level);
    }
    return levels;
}

// Puts a level into the game as match setup does and takes it out again afterwards.
class LoadedLevel {
public:
    // Moves the map that was in the game aside, and the destructor puts it back. Objects of this
    // class must therefore end in the reverse order of their making.
    explicit LoadedLevel(const LevelFile& level) : previous_(std::move(game.levelMap)) {
        // The picture paths are relative to the root, so both files have to be loaded while this
        // folder is current.
        const WorkingFolder inRoot(generatedPictureRoot());
        game.levelMap = std::make_unique<LevelMap>(level.picture);
        items_ = std::make_unique<ItemSet>("base/effects/items.bmp");
        // The map has three pixels for each picture pixel in both directions, so an item at 25,
        // 316 is added at 75, 948.
        for (const LevelItem& item : level.items) items_->add(item.x * 3, item.y * 3, item.kind, item.extra);
    }
    ~LoadedLevel() { game.levelMap = std::move(previous_); }

    const ItemSet& items() const { return *items_; }

private:
    std::unique_ptr<LevelMap> previous_;
    std::unique_ptr<ItemSet> items_;
};

// The picture as stored, without the enlarging and smoothing that LevelMap applies.
Image pictureOf(const LevelFile& level) {
    return Image(512, 384, (generatedPictureRoot() / level.picture).string());
}

}  // namespace

TEST(LevelList, TheGameReadsAtLeastSixLevelsWithTheirPreviews) {
    // Stays in force for the whole test because the exists check below also uses relative paths.
    const WorkingFolder inRoot(generatedPictureRoot());
    const NameList list("base/maps/maps.txt", 100, 100);
    ASSERT_GE(list.count, 6);
    for (int i = 0; i < list.count; ++i) {
        const std::string name = list.entries[i].name.data();
        for (char c : name) EXPECT_TRUE(c >= 'a' && c <= 'z') << name;
        EXPECT_TRUE(std::filesystem::exists(list.entries[i].file.data())) << name;
        // An area of 100 x 100 that is inked throughout has no transparent pixel in the preview.
        EXPECT_EQ(inkIn(list.entries[i].preview->picture, 0, 0, 100, 100), 100 * 100) << name;
    }
}

TEST(LevelPictures, SmoothingKeepsEveryPixelOnItsSideOfTheGroundThreshold) {
    for (const LevelFile& level : shippedLevels()) {
        SCOPED_TRACE(level.name);
        const Image source = pictureOf(level);
        const LoadedLevel loaded(level);
        // Counts the differences and checks once per level, so a bad picture gives one failure and
        // not one for each pixel. Map columns 3, 4 and 5 all compare with source column 1.
        int crossed = 0;
        for (int y = 0; y < LevelMap::height; ++y)
            for (int x = 0; x < LevelMap::width; ++x)
                crossed +=
                    isSolid(pixelAt(game.levelMap->picture, x, y)) != isSolid(pixelAt(source, x / 3, y / 3));
        EXPECT_EQ(crossed, 0);
    }
}

TEST(LevelPictures, AClosedFrameOfGroundAtLeastEightPixelsThickSurroundsEveryLevel) {
    for (const LevelFile& level : shippedLevels()) {
        const Image source = pictureOf(level);
        // The frame is eight pixels on each side: x 0 to 7 and 504 to 511, y 0 to 7 and 376 to
        // 383.
        int holes = 0;
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 512; ++x)
                if (x < 8 || y < 8 || x >= 504 || y >= 376) holes += !isSolid(pixelAt(source, x, y));
        EXPECT_EQ(holes, 0) << level.name;
    }
}

TEST(LevelPictures, GroundAndAirAreBothPresentAndLevelsDifferInLayout) {
    const std::vector<LevelFile> levels = shippedLevels();
    std::vector<std::vector<bool>> grounds;
    for (const LevelFile& level : levels) {
        const Image source = pictureOf(level);
        // Filled row by row in the same order for each level, so that equal indexes in two levels
        // mean the same pixel.
        std::vector<bool> ground;
        for (int y = 0; y < 384; ++y)
            for (int x = 0; x < 512; ++x) ground.push_back(isSolid(pixelAt(source, x, y)));
        const auto solid = std::count(ground.begin(), ground.end(), true);
        // Of 196608 pixels, more than 39321 and fewer than 157286 must be ground. That rules out a
        // level that is nearly empty or nearly full.
        EXPECT_GT(solid, 512 * 384 / 5) << level.name;
        EXPECT_LT(solid, 512 * 384 * 4 / 5) << level.name;
        grounds.push_back(ground);
    }
    // Starting b after a compares each pair once and no level with itself. At least a tenth of the
    // pixels, 19660, must be exceeded by the differences.
    for (std::size_t a = 0; a < grounds.size(); ++a)
        for (std::size_t b = a + 1; b < grounds.size(); ++b) {
            int different = 0;
            for (std::size_t i = 0; i < grounds[a].size(); ++i) different += grounds[a][i] != grounds[b][i];
            EXPECT_GT(different, 512 * 384 / 10) << levels[a].name << " and " << levels[b].name;
        }
}

TEST(LevelItems, SpawnPointsComeFirstAndTheWholeArsenalIsThere) {
    for (const LevelFile& level : shippedLevels()) {
        SCOPED_TRACE(level.name);
        EXPECT_LE(level.items.size(), 200u);
        int spawns = 0;
        while (spawns < static_cast<int>(level.items.size()) && level.items[spawns].kind == 0) ++spawns;
        // The loop above stops at the first item that is no spawn point, so this counts the
        // leading ones. A spawn point further down does not add to it and fails below.
        EXPECT_GE(spawns, 4);
        std::set<int> kinds;
        for (std::size_t i = spawns; i < level.items.size(); ++i) {
            EXPECT_NE(level.items[i].kind, 0) << "a spawn point after other items";
            kinds.insert(level.items[i].kind);
        }
        // Kinds 2 to 16 are the weapons, ammunition and other pickups that each level must offer.
        // Teleporters, kind 1, are not required of each level.
        for (int kind = 2; kind <= 16; ++kind) EXPECT_TRUE(kinds.count(kind)) << "kind " << kind;
    }
}

TEST(LevelItems, TeleportersComeInPairsThatNameEachOtherInAtLeastTwoLevels) {
    int levelsWithPairs = 0;
    for (const LevelFile& level : shippedLevels()) {
        bool any = false;
        for (std::size_t i = 0; i < level.items.size(); ++i) {
            if (level.items[i].kind != 1) continue;
            any = true;
            // For a teleporter extra is the index of its partner in the same list. Both bounds are
            // asserted before it is used as an index.
            const int other = level.items[i].extra;
            ASSERT_GE(other, 0) << level.name;
            ASSERT_LT(other, static_cast<int>(level.items.size())) << level.name;
            // A teleporter that names itself would pass the two checks below, so it is ruled out
            // here.
            EXPECT_NE(other, static_cast<int>(i)) << level.name;
            EXPECT_EQ(level.items[other].kind, 1) << level.name;
            EXPECT_EQ(level.items[other].extra, static_cast<int>(i)) << level.name;
        }
        levelsWithPairs += any;
    }
    EXPECT_GE(levelsWithPairs, 2);
}

TEST(LevelItems, EveryItemFallsOntoGroundInsideTheFrameAndSpawnPointsHaveACeiling) {
    for (const LevelFile& level : shippedLevels()) {
        SCOPED_TRACE(level.name);
        const LoadedLevel loaded(level);
        const ItemSet& items = loaded.items();
        // The loop pairs records[i] with level.items[i], which works only if no item was dropped.
        ASSERT_EQ(items.count, static_cast<int>(level.items.size()));
        for (int i = 0; i < items.count; ++i) {
            const Item& item = items.records[i];
            SCOPED_TRACE(level.items[i].label + " " + std::to_string(i));
            EXPECT_GT(item.x, 2);
            // The lower frame is 8 picture pixels, or 24 on the map. An item lying on the frame
            // would have y at height - 24, so a smaller y means it landed on ground above it.
            EXPECT_LT(item.y, LevelMap::height - 24) << "rests on the frame";
            // One solid pixel under the item is enough, so an item may hang partly over an edge.
            bool ground = false;
            for (int x = item.x + 1; x < item.x + 20; ++x) ground |= solidAt(*game.levelMap, x, item.y);
            EXPECT_TRUE(ground);
            // The 20 x 40 pixels directly above the resting row must all be air.
            for (int y = item.y - 40; y < item.y; ++y)
                for (int x = item.x; x < item.x + 20; ++x)
                    EXPECT_FALSE(solidAt(*game.levelMap, x, y)) << "buried";
            if (item.kind == 0) {
                EXPECT_GE(item.link, 0);
                // Both y values are in map pixels while the limit is in picture pixels, hence the
                // factor of three.
                EXPECT_LE(item.y - item.link, 3 * maxBeamLength) << "the beam comes from too far up";
            }
        }
    }
}

TEST(LevelItems, EveryLedgeAndEveryItemCanBeReachedFromEverySpawnPoint) {
    for (const LevelFile& level : shippedLevels()) {
        const Image source = pictureOf(level);
        // Works on the stored picture and the unscaled item positions. An empty result means that
        // the other level rules hold too, not just the one about reaching places.
        const std::vector<std::string> problems = levelProblems(TerrainMask(source.bytes.get()), level.items);
        EXPECT_TRUE(problems.empty()) << level.name << ": " << (problems.empty() ? "" : problems.front());
    }
}

TEST(LevelWriter, ALevelThatBreaksARuleStopsTheRunNamingItsSourceAndTheRule) {
    const ScratchDir scratch;
    const std::filesystem::path sources = scratch.file("levels");
    std::filesystem::create_directories(sources);
    std::ifstream shipped(levelSourceFolder() / "6_crypt.txt");
    std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    // Starts from a shipped level so that the single change below is the one thing wrong with it.
    // If the line were not found, replace would get an invalid position, so the test stops first.
    const std::size_t railgun = text.find("item g railgun\n");
    ASSERT_NE(railgun, std::string::npos);
    // The line is 15 characters long with its line break. The symbol g keeps a meaning, so the
    // grid can still be read and what is missing is a railgun.
    text.replace(railgun, 15, "item g gun\n");
    const std::string file = (sources / "1_broken.txt").string();
    std::ofstream(file) << text;
    try {
        writeLevels(scratch.file("base"), sources);
        FAIL() << "the broken level was written";
    } catch (const platform::DynamicError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find("no railgun"), std::string::npos) << message;
    }
    // A refused level must not leave a level list behind.
    EXPECT_FALSE(std::filesystem::exists(scratch.file("base/maps/maps.txt")));
}

TEST(LevelWriter, RefusesASetOfLevelsWithFewerThanTwoTeleporterPairs) {
    const ScratchDir scratch;
    const std::filesystem::path sources = scratch.file("levels");
    std::filesystem::create_directories(sources);
    // Both are shipped levels that keep the rules one by one. The refusal here is about the set as
    // a whole.
    std::filesystem::copy_file(levelSourceFolder() / "3_glacier.txt", sources / "1_glacier.txt");
    std::filesystem::copy_file(levelSourceFolder() / "6_crypt.txt", sources / "2_crypt.txt");
    EXPECT_THROW(writeLevels(scratch.file("base"), sources), platform::DynamicError);
    // A source folder that does not exist is refused with the same kind of error.
    EXPECT_THROW(writeLevels(scratch.file("base"), scratch.file("nowhere")), platform::DynamicError);
}

// The fighters: the skin list, each skin file, sheet and preview, read as the game reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "shell/name_list.h"
#include "support/fixtures.h"
#include "support/generated_pictures.h"
#include "tools/assets/skin_roster.h"

namespace {

// Checks every skin of the roster against the generated files: the list and previews through the
// game's own list reader, the skin files as plain words, and the sheets pixel by pixel. A sheet is
// a grid of ten walk steps across and four rows down, where rows 0 and 1 are mirrored bare-handed
// frames and rows 2 and 3 mirrored armed ones. Sheets are loaded once per skin name and shared by
// the tests, so names must be unique in the roster.
constexpr int frameWidth = 25;
constexpr int frameHeight = 40;

// Splits the file at any whitespace. A file that can't be opened gives an empty list, which the
// caller's word count then catches.
std::vector<std::string> wordsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

const Image& sheetOf(const SkinDesign& skin) {
    static std::map<std::string, Image> loaded;
    auto found = loaded.find(skin.name);
    if (found == loaded.end())
        found =
            loaded
                .emplace(skin.name, Image(320, 200, (generatedPictureRoot() / skinSheetPath(skin)).string()))
                .first;
    return found->second;
}

// Which pixels of a frame are part of the fighter.
std::vector<bool> silhouetteOf(const Image& sheet, int column, int row) {
    // Stored row by row, so pixel (x, y) sits at index y * 25 + x and two silhouettes can be
    // compared index by index.
    std::vector<bool> shape;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x)
            shape.push_back(isInk(sheet, column * frameWidth + x, row * frameHeight + y));
    return shape;
}

}  // namespace

TEST(SkinList, TheGameReadsEverySkinWithItsPreview) {
    // Has to come before the list, whose path is relative to the generated root.
    const WorkingFolder inRoot(generatedPictureRoot());
    const NameList list("base/skins/skins.txt", 50, 80);
    // The counts must match before the loop, which uses one index for both the list and the
    // roster.
    ASSERT_EQ(list.count, static_cast<int>(skinRoster.size()));
    ASSERT_GE(list.count, 10);
    for (int i = 0; i < list.count; ++i) {
        EXPECT_STREQ(list.entries[i].name.data(), skinRoster[i].name);
        EXPECT_EQ(std::string(list.entries[i].file.data()), skinFilePath(skinRoster[i]));
        // A preview has 50 * 80 = 4000 pixels, so at least 3991 of them must be ink.
        EXPECT_GT(inkIn(list.entries[i].preview->picture, 0, 0, 50, 80), 50 * 80 - 10)
            << "preview card " << i;
    }
}

TEST(SkinList, NamesAreShortLowerCaseWords) {
    for (const SkinDesign& skin : skinRoster) {
        const std::string name = skin.name;
        EXPECT_LE(name.size(), 19u) << name;
        // Needed on its own, because the letter loop below passes trivially for an empty name.
        EXPECT_FALSE(name.empty());
        for (char c : name) EXPECT_TRUE(c >= 'a' && c <= 'z') << name;
    }
}

TEST(SkinFiles, NameTheSkinItsSheetAndItsJumpSample) {
    for (const SkinDesign& skin : skinRoster) {
        const std::vector<std::string> words = wordsOf(generatedPictureRoot() / skinFilePath(skin));
        // Stops here on a wrong count, since the three lines below index the words directly. Their
        // order in the file is fixed: name, sheet, sample.
        ASSERT_EQ(words.size(), 3u) << skin.name;
        EXPECT_EQ(words[0], skin.name);
        EXPECT_EQ(words[1], skinSheetPath(skin));
        EXPECT_EQ(words[2], skinSamplePath(skin));
    }
}

TEST(SkinSheets, EveryFrameStandsOnTheBottomRowAndFacesBothWays) {
    for (const SkinDesign& skin : skinRoster) {
        SCOPED_TRACE(skin.name);
        const Image& sheet = sheetOf(skin);
        for (int row = 0; row < 4; ++row)
            for (int step = 0; step < 10; ++step) {
                EXPECT_GT(inkIn(sheet, step * frameWidth, row * frameHeight, frameWidth, frameHeight), 150);
                // Reads the last pixel row of the cell, y = row * 40 + 39, where the feet must
                // touch; the check after it wants the first row empty.
                EXPECT_GT(inkIn(sheet, step * frameWidth, row * frameHeight + frameHeight - 1, frameWidth, 1),
                          2);
                EXPECT_EQ(inkIn(sheet, step * frameWidth, row * frameHeight, frameWidth, 1), 0)
                    << "cut off at the top";
            }
        for (int step = 0; step < 10; ++step) {
            // Row 0 mirrors row 1 and row 2 mirrors row 3, step by step in the same column.
            EXPECT_TRUE(mirrorsEachOther(sheet, step * frameWidth, 0, step * frameWidth, 40, frameWidth,
                                         frameHeight));
            EXPECT_TRUE(mirrorsEachOther(sheet, step * frameWidth, 80, step * frameWidth, 120, frameWidth,
                                         frameHeight));
        }
        // Ten frames of 25 pixels end at x 250 and four rows of 40 end at y 160; the rest of the
        // 320 by 200 sheet must stay empty.
        EXPECT_EQ(inkIn(sheet, 250, 0, 70, 200), 0);
        EXPECT_EQ(inkIn(sheet, 0, 160, 320, 40), 0);
    }
}

TEST(SkinSheets, TheTenStepsOfTheWalkAreAllDifferent) {
    for (const SkinDesign& skin : skinRoster) {
        const Image& sheet = sheetOf(skin);
        // Compares all 45 pairs of steps in row 1, not just neighbours, so a walk that repeats a
        // pose halfway fails as well.
        for (int a = 0; a < 10; ++a)
            for (int b = a + 1; b < 10; ++b)
                EXPECT_GT(differenceBetween(sheet, a * frameWidth, 40, sheet, b * frameWidth, 40, frameWidth,
                                            frameHeight),
                          6)
                    << skin.name << " steps " << a << " and " << b;
    }
}

TEST(SkinSheets, ArmedFramesHoldTheArmOutToWhereTheWeaponIsDrawn) {
    // Facing right the weapon covers frame columns 20 and up, rows 10 to 19; facing left columns 0 to 4.
    // A swinging bare hand may brush that corner, a held-out arm fills it.
    for (const SkinDesign& skin : skinRoster) {
        const Image& sheet = sheetOf(skin);
        for (int step = 0; step < 10; ++step) {
            SCOPED_TRACE(std::string(skin.name) + " step " + std::to_string(step));
            // Columns 20 to 24 and rows 10 to 19 of the armed frame in row 3, an area of 50
            // pixels.
            const int right = inkIn(sheet, step * frameWidth + 20, 120 + 10, 5, 10);
            EXPECT_GT(right, 6);
            // The same corner mirrored in row 2 must hold exactly as much ink.
            EXPECT_EQ(inkIn(sheet, step * frameWidth, 80 + 10, 5, 10), right);
            // The bare-handed frame of the same step is in row 1. If it has 10 ink pixels in the
            // corner, the armed one needs at least 15.
            EXPECT_GT(right, inkIn(sheet, step * frameWidth + 20, 40 + 10, 5, 10) + 4);
        }
    }
}

TEST(SkinSheets, FightersDifferInColourAndInShape) {
    for (std::size_t a = 0; a < skinRoster.size(); ++a)
        for (std::size_t b = a + 1; b < skinRoster.size(); ++b) {
            // Loading the second sheet leaves this reference valid, because std::map keeps its
            // entries in place.
            const Image& first = sheetOf(skinRoster[a]);
            const Image& second = sheetOf(skinRoster[b]);
            const std::vector<bool> shapeA = silhouetteOf(first, 0, 1);
            const std::vector<bool> shapeB = silhouetteOf(second, 0, 1);
            // Counts pixels that belong to one fighter but not the other, whatever their colour.
            // The colour comparison further down is separate, so a mere recolouring of the same
            // figure doesn't pass.
            int shapeDifference = 0;
            for (std::size_t i = 0; i < shapeA.size(); ++i) shapeDifference += shapeA[i] != shapeB[i] ? 1 : 0;
            EXPECT_GT(shapeDifference, 12) << skinRoster[a].name << " and " << skinRoster[b].name;
            EXPECT_GT(differenceBetween(first, 0, 40, second, 0, 40, frameWidth, frameHeight), 200)
                << skinRoster[a].name << " and " << skinRoster[b].name;
        }
}

// Every picture of the content tool, read back with the game's own loader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dynamic_error.h"
#include "support/fixtures.h"
#include "support/generated_pictures.h"
#include "tools/assets/pictures.h"
#include "tools/assets/skin_roster.h"

namespace {

struct PictureFile {
    std::string path;
    int width;
    int height;
};

// Splits at white space. A file that cannot be opened gives an empty list, which makes the at(0)
// in everyPicture throw.
std::vector<std::string> wordsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Lists each picture by its path below root with the size it must have. The root is needed here
// just to read the level list and the descriptions.
std::vector<PictureFile> everyPicture(const std::filesystem::path& root) {
    std::vector<PictureFile> pictures = {
        {"base/gfx/menu/police.bmp", 640, 400}, {"base/gfx/menu/main.bmp", 640, 400},
        {"base/gfx/police.bmp", 320, 200},      {"base/effects/items.bmp", 320, 200},
        {"base/effects/weaps.bmp", 320, 200},   {"base/effects/effect.bmp", 320, 200},
    };
    for (const SkinDesign& skin : skinRoster) {
        pictures.push_back({skinSheetPath(skin), 320, 200});
        pictures.push_back({skinPreviewPath(skin), 320, 200});
    }
    const std::vector<std::string> levels = wordsOf(root / "base/maps/maps.txt");
    // Word 0 is the count, then come three words for each level: name, preview and description.
    // For the first level i is 1, so levels[2] is the preview and levels[3] the description. The
    // condition passes over an incomplete group at the end.
    for (std::size_t i = 1; i + 2 < levels.size(); i += 3) {
        pictures.push_back({levels[i + 1], 320, 200});
        // The first word of a level description is the path of its picture.
        pictures.push_back({wordsOf(root / levels[i + 2]).at(0), 512, 384});
    }
    return pictures;
}

// Reads four bytes with the lowest first, starting from the highest. The bytes 128, 2, 0, 0 give
// 0, 0, 2 and then 2 * 256 + 128 = 640. The cast matters where char is signed, as 128 would
// otherwise turn negative and fill the upper bits. The caller makes sure that at + 3 is inside the
// file.
std::uint32_t read32(const std::vector<char>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::vector<char> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(GeneratedPictures, EveryPictureIsAnUncompressed24BitBmpOfTheSizeTheGameReadsItAt) {
    const std::filesystem::path root = generatedPictureRoot();
    const std::vector<PictureFile> pictures = everyPicture(root);
    // Six fixed pictures, a sheet and a preview for each skin, and a preview and a picture for
    // each of at least six levels. A level list that could not be read would fail here.
    ASSERT_GE(pictures.size(), 6u + 2 * skinRoster.size() + 2 * 6);
    for (const PictureFile& picture : pictures) {
        SCOPED_TRACE(picture.path);
        const std::vector<char> bytes = bytesOf(root / picture.path);
        // The headers take 54 bytes and each pixel 3, so a 320 x 200 picture has 54 + 192000 =
        // 192054 bytes. The test stops on a wrong size because the reads below index into these
        // bytes.
        ASSERT_EQ(bytes.size(), 54u + static_cast<std::size_t>(picture.width) * picture.height * 3);
        // BMP rows are padded to a multiple of four bytes. Widths of 320, 512 and 640 need no
        // padding, which is what lets the size above be a plain product.
        EXPECT_EQ(picture.width * 3 % 4, 0);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        // In the BMP header the width is at byte 18, the height at 22, the bits per pixel at 28
        // and the compression at 30, where 0 means none.
        EXPECT_EQ(read32(bytes, 18), static_cast<std::uint32_t>(picture.width));
        EXPECT_EQ(read32(bytes, 22), static_cast<std::uint32_t>(picture.height));
        EXPECT_EQ(bytes[28], 24);
        EXPECT_EQ(read32(bytes, 30), 0u);
        EXPECT_NO_THROW(Image(picture.width, picture.height, (root / picture.path).string()));
    }
}

TEST(GeneratedPictures, TheFirstStoredRowIsTheBottomOfThePicture) {
    const std::filesystem::path root = generatedPictureRoot();
    const std::vector<char> bytes = bytesOf(root / "base/gfx/menu/main.bmp");
    const Image backdrop(640, 400, (root / "base/gfx/menu/main.bmp").string());
    for (int x = 0; x < 640; x += 37) {
        const std::uint8_t* bottom = pixelAt(backdrop, x, 399);
        // Byte 54 + 3 * x is pixel x of the first stored row, which must match row 399 of the
        // loaded picture. Blue is stored first and red third.
        EXPECT_EQ(static_cast<unsigned char>(bytes[54 + 3 * x]), bottom[0]);
        EXPECT_EQ(static_cast<unsigned char>(bytes[54 + 3 * x + 2]), bottom[2]);
    }
}

TEST(GeneratedPictures, WritingAgainGivesTheSameBytesAsTheBuild) {
    const std::filesystem::path built = generatedPictureRoot() / "base";
    const ScratchDir again;
    const std::filesystem::path fresh = std::filesystem::path(again.file("base"));
    writePictures(fresh);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fresh)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), fresh);
        SCOPED_TRACE(relative.string());
        // A file that the build lacks reads as no bytes, so it differs from a fresh one that has
        // content.
        EXPECT_EQ(bytesOf(entry.path()), bytesOf(built / relative));
        ++files;
    }
    // Guards against a run that wrote next to nothing, where the loop would have little to
    // compare.
    EXPECT_GT(files, 40);
}

TEST(GeneratedPictures, AFolderThatCannotBeWrittenIsReportedByName) {
    const ScratchDir scratch;
    // A plain file takes the place of the target folder, so no folder can be made there.
    const std::string blocker = scratch.write("base", "a file where the folder should be");
    try {
        writePictures(blocker);
        FAIL() << "expected a DynamicError";
    } catch (const platform::DynamicError& error) {
        EXPECT_NE(std::string(error.what()).find(blocker), std::string::npos) << error.what();
    }
}

TEST(ContactSheet, ShowsEveryPictureInOnePngAndRefusesAMissingFolder) {
    const ScratchDir scratch;
    ASSERT_TRUE(writeContactSheet(generatedPictureRoot() / "base", scratch.file("sheet.png")));
    const std::vector<char> png = bytesOf(scratch.file("sheet.png"));
    ASSERT_GT(png.size(), 100000u);
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_FALSE(writeContactSheet(scratch.file("missing/base"), scratch.file("other.png")));
}

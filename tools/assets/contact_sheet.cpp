/*
 * Collects the pictures of the base folder on one large PNG, so that they can be looked over
 * together. The sheet takes exhibits one by one, gives each a place from left to right and loads
 * its image at once; the pixels are painted at the end, when the height is known. An exception
 * while the exhibits are gathered, such as one from loading a picture, makes the result false and
 * no PNG is written.
 */
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "shell/image.h"
#include "tools/assets/pictures.h"
#include "tools/assets/skin_roster.h"
#include "tools/png_file.h"

namespace {

// One picture of base/ as it is shown on the sheet: the part of it that the game uses, enlarged.
struct Exhibit {
    std::string path;  // relative to the folder that holds base/
    int width;
    int height;
    int shownWidth;
    int shownHeight;
    int scale;
};

// Entry n of placed_ belongs to entry n of loaded_, so both must grow together. cursorX_ and
// cursorY_ mark where the next picture goes, rowBottom_ is the lowest edge in the current row and
// bottom_ the lowest on the sheet.
class Sheet {
public:
    explicit Sheet(int width) : width_(width) {}

    void newSection() {
        cursorX_ = gap;
        cursorY_ = bottom_ + gap * 3;
        rowBottom_ = cursorY_;
    }

    void add(const Exhibit& exhibit, const std::filesystem::path& root) {
        const int w = exhibit.shownWidth * exhibit.scale;
        const int h = exhibit.shownHeight * exhibit.scale;
        // Starts a new row when the picture would cross the right margin, unless the row is still
        // empty. In a 1600-wide sheet, pictures 640 and 800 wide move the cursor to 1464, so
        // another of 640 goes below them.
        if (cursorX_ + w > width_ - gap && cursorX_ > gap) {
            cursorX_ = gap;
            cursorY_ = rowBottom_ + gap;
        }
        placed_.push_back({exhibit, cursorX_, cursorY_});
        loaded_.emplace_back(exhibit.width, exhibit.height, (root / exhibit.path).string());
        cursorX_ += w + gap;
        rowBottom_ = std::max(rowBottom_, cursorY_ + h);
        bottom_ = std::max(bottom_, rowBottom_);
    }

    bool write(const std::filesystem::path& png) const {
        const int height = bottom_ + gap;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * height * 3, 0);
        for (std::size_t i = 0; i < pixels.size(); i += 3) {
            pixels[i] = 58;  // a neutral grey, so black (transparent) parts of sheets stand out
            pixels[i + 1] = 50;
            pixels[i + 2] = 46;
        }
        for (std::size_t n = 0; n < placed_.size(); ++n) {
            const Placed& p = placed_[n];
            const Image& image = loaded_[n];
            const int s = p.exhibit.scale;
            for (int y = 0; y < p.exhibit.shownHeight * s; ++y) {
                for (int x = 0; x < p.exhibit.shownWidth * s; ++x) {
                    // Whole-number division repeats each source pixel in a block of s x s: at
                    // scale 3, columns 0 to 2 all read source column 0. Rows are stepped by the
                    // full image width, not by the part shown.
                    const std::uint8_t* from = image.bytes.get() + 3 * ((y / s) * image.width + x / s);
                    std::uint8_t* to =
                        pixels.data() + 3 * (static_cast<std::size_t>(p.y + y) * width_ + p.x + x);
                    std::copy(from, from + 3, to);
                }
            }
        }
        return writePng(png.string(), pixels.data(), width_, height);
    }

private:
    static constexpr int gap = 8;
    struct Placed {
        Exhibit exhibit;
        int x;
        int y;
    };
    int width_;
    int cursorX_ = gap;
    int cursorY_ = gap;
    int rowBottom_ = gap;
    int bottom_ = 0;
    std::vector<Placed> placed_;
    std::vector<Image> loaded_;
};

// Level pictures and previews named by the level list and the level files it names.
std::vector<Exhibit> levelExhibits(const std::filesystem::path& root) {
    std::vector<Exhibit> pictures, previews;
    std::ifstream list(root / "base/maps/maps.txt");
    // Stays 0 when the list cannot be read, which gives an empty result.
    int count = 0;
    list >> count;
    for (int i = 0; i < count; ++i) {
        std::string name, preview, file, picture;
        // A list shorter than its count ends the loop, and the levels read so far are kept.
        if (!(list >> name >> preview >> file)) break;
        std::ifstream level(root / file);
        // A level file that cannot be read loses its picture, but the preview is still shown.
        if (level >> picture) pictures.push_back({picture, 512, 384, 512, 384, 1});
        previews.push_back({preview, 320, 200, 100, 100, 2});
    }
    pictures.insert(pictures.end(), previews.begin(), previews.end());
    return pictures;
}

}  // namespace

bool writeContactSheet(const std::filesystem::path& base, const std::filesystem::path& png) {
    // The exhibit paths begin with base/, so they are resolved from the folder above. A trailing
    // slash on base would make parent_path return base itself.
    const std::filesystem::path root = base.parent_path();
    Sheet sheet(1600);
    try {
        sheet.add({"base/gfx/menu/main.bmp", 640, 400, 640, 400, 1}, root);
        sheet.add({"base/gfx/menu/police.bmp", 640, 400, 520, 100, 1}, root);
        sheet.add({"base/gfx/police.bmp", 320, 200, 260, 42, 3}, root);
        sheet.newSection();
        sheet.add({"base/effects/items.bmp", 320, 200, 320, 200, 2}, root);
        sheet.add({"base/effects/weaps.bmp", 320, 200, 200, 40, 4}, root);
        sheet.add({"base/effects/effect.bmp", 320, 200, 320, 200, 2}, root);
        sheet.newSection();
        for (const SkinDesign& skin : skinRoster)
            sheet.add({skinSheetPath(skin), 320, 200, 250, 160, 2}, root);
        sheet.newSection();
        for (const SkinDesign& skin : skinRoster)
            sheet.add({skinPreviewPath(skin), 320, 200, 50, 80, 2}, root);
        sheet.newSection();
        for (const Exhibit& exhibit : levelExhibits(root)) sheet.add(exhibit, root);
    } catch (const std::exception&) {
        return false;
    }
    return sheet.write(png);
}

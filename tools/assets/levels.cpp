/*
 * Turns the level sources into the pictures, previews and descriptions of the game's maps, plus
 * one list of them all. writeLevels takes the sources in sorted order, and each is read, painted,
 * given its items and checked before its own files are written. Two of the checks guard the ground
 * threshold, once on the painted pixels and once after the picture is enlarged and smoothed. The
 * list is written last, so a refused level leaves the files of earlier levels in place but no new
 * list.
 */
#include "tools/assets/levels.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/dynamic_error.h"
#include "shell/image.h"
#include "tools/assets/level_painter.h"
#include "tools/assets/level_rules.h"
#include "tools/assets/level_source.h"
#include "tools/assets/picture.h"
#include "world/level_map.h"

namespace {

// Relative to the folder that holds base/, and written in this form into the description and the
// list, so callers must join it to that folder and not to base itself.
std::string levelFolder(const std::string& name) { return "base/maps/" + name; }

// The whole level in the top-left 100 x 100, framed, each pixel the average of the block it covers.
Picture previewOf(const Picture& level) {
    Picture preview(320, 200);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            preview.set(x, y,
                        (x == 0 || y == 0 || x == 99 || y == 99) ? rgb(150, 156, 170) : rgb(16, 16, 22));
    // The picture fills columns 1 to 98 and rows 12 to 86, which keeps it clear of the one-pixel
    // frame at 0 and 99.
    constexpr int top = 12, shownHeight = 75;
    for (int y = 0; y < shownHeight; ++y) {
        for (int x = 0; x < 98; ++x) {
            // Each block ends where the next begins, so no level pixel is skipped or counted
            // twice. Blocks are 5 or 6 pixels wide: x = 0 covers 0 to 4, and x = 97 covers 506 to
            // 511.
            const int x0 = x * 512 / 98, x1 = (x + 1) * 512 / 98;
            const int y0 = y * 384 / shownHeight, y1 = (y + 1) * 384 / shownHeight;
            Colour sum{};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) sum = sum + level.at(sx, sy);
            preview.set(1 + x, top + y, sum * (1.0 / ((x1 - x0) * (y1 - y0))));
        }
    }
    return preview;
}

// The item count comes before the items, and fields are parted by single spaces, so a label with a
// space in it would shift the fields after it for a reader that splits on blanks.
std::string describe(const std::string& picturePath, const std::vector<LevelItem>& items) {
    std::ostringstream out;
    out << picturePath << "\n" << items.size() << "\n";
    for (const LevelItem& item : items)
        out << item.label << " " << item.kind << " " << item.x << " " << item.y << " " << item.extra << "\n";
    return out.str();
}

[[noreturn]] void refuse(const LevelSource& level, const std::vector<std::string>& problems) {
    std::string message = "level " + level.file.string() + " breaks the rules:";
    for (const std::string& p : problems) message += "\n  " + p;
    throw platform::DynamicError(message);
}

// Stops at the first wrong pixel, so one misplaced edge gives one message instead of thousands.
std::vector<std::string> paintingProblems(const PaintedLevel& painted) {
    std::vector<std::string> problems;
    for (int y = 0; y < 384 && problems.empty(); ++y)
        for (int x = 0; x < 512 && problems.empty(); ++x) {
            const std::uint8_t* p = painted.picture.bytes(x, y);
            // The channel sum must be above 100 to count as ground: 100 is still open space, 101
            // is ground. The painter's own mask, 512 entries to a row, says which side was meant.
            const bool ground = p[0] + p[1] + p[2] > 100;
            if (ground != (painted.ground[static_cast<std::size_t>(y) * 512 + x] != 0))
                problems.push_back("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                   ") is painted on the wrong side of the ground threshold");
        }
    return problems;
}

}  // namespace

// The path is fixed when the tool is compiled, so the source tree must still be there when it
// runs. The three parent steps drop the file name, then assets, then tools.
std::filesystem::path levelSourceFolder() {
    // Found beside this source file, so that the tool and its tests work from any folder.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets/levels";
}

std::vector<std::filesystem::path> levelSourceFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With the error code a missing folder yields an empty loop instead of an exception, and the
    // check below then reports it like a folder without sources.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    if (files.empty()) throw platform::DynamicError("no level sources in " + folder.string());
    // Directory order is unspecified; sorting keeps the level list the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> smoothingProblems(const unsigned char* bgr) {
    Image source(512, 384);
    // Copies a full 512 x 384 x 3 bytes, so bgr must hold at least that many, without row padding.
    std::memcpy(source.bytes.get(), bgr, source.byteCount());
    Image map(LevelMap::width, LevelMap::height);
    enlargeAndSmooth(source, map);
    for (int y = 0; y < LevelMap::height; ++y)
        for (int x = 0; x < LevelMap::width; ++x) {
            const std::uint8_t* smoothed =
                map.bytes.get() + (static_cast<std::size_t>(y) * LevelMap::width + x) * 3;
            // Three map pixels stand for one picture pixel in each direction: map pixels 0 to 2
            // are compared with picture pixel 0, and 3 to 5 with pixel 1.
            const std::uint8_t* original = bgr + (static_cast<std::size_t>(y / 3) * 512 + x / 3) * 3;
            if (isSolid(smoothed) != isSolid(original))
                return {"map pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                        ") crosses the ground threshold when smoothed"};
        }
    return {};
}

void writeLevels(const std::filesystem::path& base, const std::filesystem::path& sources) {
    // The folder names already begin with base/, so they are joined to the parent; joined to base
    // they would end up in base/base/maps.
    const std::filesystem::path root = base.parent_path();
    const std::vector<std::filesystem::path> files = levelSourceFiles(sources);
    std::ostringstream list;
    list << files.size() << "\n";
    int withTeleporters = 0;
    for (const std::filesystem::path& file : files) {
        const LevelSource level = readLevelSource(file);
        const PaintedLevel painted = paintLevel(level);
        const std::vector<LevelItem> items = placeItems(level);
        const std::vector<std::uint8_t> bgr = painted.picture.bgrBytes();
        // The results of all three checks are gathered before refusing, so one run shows every
        // kind of problem a level has.
        std::vector<std::string> problems = paintingProblems(painted);
        for (const std::string& p : levelProblems(TerrainMask(bgr.data()), items)) problems.push_back(p);
        for (const std::string& p : smoothingProblems(bgr.data())) problems.push_back(p);
        if (!problems.empty()) refuse(level, problems);
        if (std::any_of(items.begin(), items.end(), [](const LevelItem& i) { return i.kind == 1; }))
            ++withTeleporters;

        const std::string folder = levelFolder(level.name);
        painted.picture.writeBmp(root / (folder + "/level.bmp"));
        previewOf(painted.picture).writeBmp(root / (folder + "/preview.bmp"));
        writeTextFile(root / (folder + "/level.txt"), describe(folder + "/level.bmp", items));
        list << level.name << " " << folder << "/preview.bmp " << folder << "/level.txt\n";
    }
    if (withTeleporters < 2) throw platform::DynamicError("fewer than two levels have a teleporter pair");
    writeTextFile(base / "maps/maps.txt", list.str());
}

/*
 * Turns the text of a level source into a checked LevelSource and then into the list of items to
 * place. SourceReader reads legend lines up to the keyword grid, takes the rest as rows, and
 * checks the header before the grid; a broken rule ends the reading with a DynamicError. The
 * lookups by cell and placeItems index the grid without tests of their own, so they depend on
 * those checks having passed.
 */
#include "tools/assets/level_source.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/dynamic_error.h"

// The position in this table is the kind number: marker turns a name into its index, and other
// code tests for 0 (spawn) and 1 (teleporter). Reordering the entries would change what those
// tests mean.
const char* const itemKindNames[itemKindCount] = {
    "spawn",        "teleporter", "gun",     "shotgun",      "digigun",        "plasmagun",
    "minilauncher", "acidgun",    "railgun", "bomblauncher", "rocketlauncher", "lazergun",
    "shells",       "digis",      "nails",   "rockets",      "rails",
};

namespace {

class SourceReader {
public:
    explicit SourceReader(const std::filesystem::path& file) : file_(file) {}

    [[noreturn]] void fail(int line, const std::string& message) const {
        throw platform::DynamicError(file_.string() + ":" + std::to_string(line) + ": " + message);
    }

    LevelSource read() {
        std::ifstream in(file_);
        if (!in) throw platform::DynamicError("could not read level source " + file_.string());
        LevelSource level;
        level.file = file_;
        std::string line;
        int number = 0;
        bool inGrid = false;
        while (std::getline(in, line)) {
            ++number;
            if (inGrid) {
                // After the keyword grid, lines are kept as they are: no comment is cut off and no
                // keyword is looked for. Empty lines are dropped and do not count as rows.
                if (!line.empty()) level.grid.push_back(line);
                continue;
            }
            const std::size_t hash = line.find("//");
            std::istringstream words(line.substr(0, hash));
            std::string keyword;
            if (!(words >> keyword)) continue;
            if (keyword == "name")
                words >> level.name;
            else if (keyword == "theme")
                words >> level.theme;
            else if (keyword == "ground" || keyword == "air")
                level.materials.push_back(material(words, keyword == "ground", number));
            else if (keyword == "item")
                level.markers.push_back(marker(words, number));
            else if (keyword == "grid")
                inGrid = true;
            else
                fail(number, "unknown keyword '" + keyword + "'");
        }
        // Rows are stored without their line numbers, so faults of the grid are reported at the
        // last line read, and the message names the row where one is at fault.
        checkHeader(level);
        checkGrid(level, number);
        return level;
    }

private:
    LevelMaterial material(std::istringstream& words, bool solid, int line) const {
        LevelMaterial m{};
        // Read as a string so that a symbol of two characters is refused; read as a char, its
        // second character would become the start of the style.
        std::string symbol;
        if (!(words >> symbol >> m.style >> m.red >> m.green >> m.blue) || symbol.size() != 1)
            fail(line, "a material is: ground|air SYMBOL STYLE RED GREEN BLUE");
        m.symbol = symbol[0];
        m.solid = solid;
        return m;
    }

    LevelMarker marker(std::istringstream& words, int line) const {
        std::string symbol, kindName;
        if (!(words >> symbol >> kindName) || symbol.size() != 1)
            fail(line, "an item is: item SYMBOL KIND [EXTRA]");
        const auto* found = std::find(std::begin(itemKindNames), std::end(itemKindNames), kindName);
        if (found == std::end(itemKindNames)) fail(line, "unknown item kind '" + kindName + "'");
        LevelMarker m{symbol[0], static_cast<int>(found - std::begin(itemKindNames))};
        if (m.kind == 0 && !(words >> m.jitter)) fail(line, "a spawn point needs the jitter of its beam");
        if (m.kind == 1) {
            std::string other;
            if (!(words >> other) || other.size() != 1)
                fail(line, "a teleporter names the marker of its other end");
            // Whether this marker is in the grid is not known yet; placeItems looks for it.
            m.destination = other[0];
        }
        return m;
    }

    void checkHeader(const LevelSource& level) const {
        if (level.name.empty() || level.name.size() > 19 ||
            !std::all_of(level.name.begin(), level.name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            fail(0, "the name must be 1 to 19 letters a to z");
        if (level.theme.empty()) fail(0, "no theme");
        // Materials and markers share one set of symbols, because a grid cell holds a single
        // character that must lead to one entry only.
        std::map<char, int> seen;
        for (const LevelMaterial& m : level.materials) ++seen[m.symbol];
        for (const LevelMarker& m : level.markers) ++seen[m.symbol];
        for (const auto& [symbol, count] : seen)
            if (count > 1) fail(0, std::string("symbol '") + symbol + "' is defined twice");
        if (std::none_of(level.materials.begin(), level.materials.end(),
                         [](const LevelMaterial& m) { return !m.solid; }))
            fail(0, "no air material (markers stand in the first one)");
    }

    // Ensures 48 rows of 64 cells, each with a symbol from one of the two legends.
    void checkGrid(const LevelSource& level, int lastLine) const {
        if (static_cast<int>(level.grid.size()) != LevelSource::rows)
            fail(lastLine, "the grid has " + std::to_string(level.grid.size()) + " rows, not " +
                               std::to_string(LevelSource::rows));
        for (int row = 0; row < LevelSource::rows; ++row) {
            const std::string& text = level.grid[row];
            if (static_cast<int>(text.size()) != LevelSource::columns)
                fail(lastLine,
                     "grid row " + std::to_string(row) + " has " + std::to_string(text.size()) + " cells");
            for (char c : text) {
                const bool known = std::any_of(level.materials.begin(), level.materials.end(),
                                               [c](const LevelMaterial& m) { return m.symbol == c; }) ||
                                   std::any_of(level.markers.begin(), level.markers.end(),
                                               [c](const LevelMarker& m) { return m.symbol == c; });
                if (!known)
                    fail(lastLine,
                         std::string("grid row ") + std::to_string(row) + " uses unknown symbol '" + c + "'");
            }
        }
    }

    std::filesystem::path file_;
};

}  // namespace

const LevelMaterial& LevelSource::materialAt(int column, int row) const {
    const char c = grid[row][column];
    for (const LevelMaterial& m : materials)
        if (m.symbol == c) return m;
    // A marker stands in the air beside it, or else in the first air material.
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        // The neighbours are tried left, right, above, below. One that is outside, ground or
        // another marker is passed over, so a marker with rock on its left and air on its right
        // takes the air on the right.
        const int x = column + dx, y = row + dy;
        if (x < 0 || y < 0 || x >= columns || y >= rows) continue;
        for (const LevelMaterial& m : materials)
            if (m.symbol == grid[y][x] && !m.solid) return m;
    }
    for (const LevelMaterial& m : materials)
        if (!m.solid) return m;
    // Not reached for a level from readLevelSource, since checkHeader demands an air material.
    return materials.front();
}

// The result points into markers, so it holds only while that list is unchanged; a material cell
// gives null.
const LevelMarker* LevelSource::markerAt(int column, int row) const {
    const char c = grid[row][column];
    for (const LevelMarker& m : markers)
        if (m.symbol == c) return &m;
    return nullptr;
}

LevelSource readLevelSource(const std::filesystem::path& file) { return SourceReader(file).read(); }

std::vector<LevelItem> placeItems(const LevelSource& level) {
    struct Placed {
        const LevelMarker* marker;
        int column;
        int row;
    };
    // Two lists keep reading order within each group while putting spawn points first, as
    // checkList demands. A symbol used in several cells gives one item for each.
    std::vector<Placed> spawns, others;
    for (int row = 0; row < LevelSource::rows; ++row)
        for (int column = 0; column < LevelSource::columns; ++column)
            if (const LevelMarker* m = level.markerAt(column, row))
                (m->kind == 0 ? spawns : others).push_back({m, column, row});
    std::vector<Placed> all = spawns;
    all.insert(all.end(), others.begin(), others.end());
    std::vector<LevelItem> items;
    // The cell at column 10, row 5 gives x = 81 and y = 44. extra starts as the jitter, which is 0
    // for markers other than spawn points.
    for (const Placed& p : all) {
        // Centred in its cell and dropped from half way down it.
        items.push_back({itemKindNames[p.marker->kind], p.marker->kind, p.column * LevelSource::cellSize + 1,
                         p.row * LevelSource::cellSize + LevelSource::cellSize / 2, p.marker->jitter});
    }
    // items has the same order as all, so a position in one is an index into the other: with ends
    // at 5 and 7, item 5 gets extra 7 and item 7 gets 5. If the destination symbol stands in
    // several cells, the first in the list is taken. Whether it is a teleporter that leads back is
    // left to checkList.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].marker->kind != 1) continue;
        const auto other = std::find_if(all.begin(), all.end(), [&](const Placed& p) {
            return p.marker->symbol == all[i].marker->destination;
        });
        if (other == all.end())
            throw platform::DynamicError(level.file.string() + ": teleporter '" + all[i].marker->symbol +
                                         "' leads to a marker that is not in the grid");
        items[i].extra = static_cast<int>(other - all.begin());
    }
    return items;
}

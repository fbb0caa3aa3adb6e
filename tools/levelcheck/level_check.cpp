/*
 * Takes a level folder through a chain of checks, from its name and files to what a moving fighter
 * can reach, and gathers the findings in one shared result. The first stages read files only, and
 * a failure that leaves nothing to load ends the run. Then the level is loaded into the global
 * game object, from which the placement, reach and map stages read it, so loading comes before
 * them and release after. The map is drawn last because it marks the faults collected until then.
 */
#include "tools/levelcheck/level_check.h"

#include <algorithm>
#include <array>
#include <memory>

#include "audio/sound_bank.h"
#include "fighters/player.h"
#include "frontend/own_entries.h"
#include "match/level_description.h"
#include "match/play_match.h"
#include "platform/dynamic_error.h"
#include "platform/plain_file.h"
#include "shell/content_folder.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/name_list.h"
#include "tools/levelcheck/reach_search.h"
#include "tools/png_file.h"
#include "world/item_set.h"
#include "world/level_map.h"

namespace {

constexpr int itemWidth = 20;
constexpr int itemHeight = 40;
constexpr int fighterWidth = 25;
constexpr int fighterHeight = 40;
constexpr int mapScale = 3;

std::string recordAt(int index, const ItemRecord& record) {
    return "item record " + std::to_string(index + 1) + " at (" + std::to_string(record.x) + ", " +
           std::to_string(record.y) + ")";
}

// Level pixels become picture pixels, with the remainder dropped: (100, 62) reads as (33, 20).
std::string picturePoint(ReachSearch::Place place) {
    std::string text = "(";
    text += std::to_string(place.x / mapScale);
    text += ", ";
    text += std::to_string(place.y / mapScale);
    return text + ")";
}

// The corners are compared after the division, so a pit from (30, 60) to (32, 61) in level pixels
// is one picture point and reads "near (10, 20)".
std::string pitSpot(const ReachSearch::Pit& pit) {
    const std::string from = picturePoint(pit.topLeft);
    const std::string to = picturePoint(pit.bottomRight);
    return from == to ? "near " + from : "from " + from + " to " + to;
}

// The game holds a fighter fast at the level's left and right edges, as if they were ground on every side.
const char* edgeNote(const ReachSearch::Pit& pit) {
    if (pit.topLeft.x <= 2) return "; the level's left edge holds a fighter fast: a wall there keeps fighters off it";
    // A place holds the fighter's left side, so its width is added: the note applies from 26
    // pixels before the level's width onwards.
    if (pit.bottomRight.x + fighterWidth + 1 >= LevelMap::width)
        return "; the level's right edge holds a fighter fast: a wall there keeps fighters off it";
    return "";
}

// The fighters that search the level's reach in parallel.
constexpr int searchThreads = 4;

// The match objects the check builds, released however it ends.
struct CheckedMatch {
    std::array<std::unique_ptr<Player>, searchThreads> fighters;
    // Takes things down in the reverse of their building: fighters, then the sound bank, then the
    // level. Pointers still empty after an early return are reset without effect.
    ~CheckedMatch() {
        for (auto& fighter : fighters) fighter.reset();
        game.soundBank.reset();
        releaseLevelObjects();
    }
};

// Good for one run: the result is not cleared between stages, so a second run would report the
// first one's faults again.
class Checker {
public:
    // Absolute, so that a folder given as base/... is never taken for one of the game's own.
    explicit Checker(const std::filesystem::path& folder)
        : folder(std::filesystem::absolute(folder)), description((this->folder / "level.txt").string()) {}

    // Up to the loading, a stage that returns false or null has recorded its fault and ends the
    // run, without a map. checkFolder and checkRecords only record, so one run can report several
    // faults.
    LevelCheck run(const std::string& mapPath) {
        if (!contentFound()) return result;
        checkFolder();
        std::unique_ptr<LevelDescription> level = readDescription();
        if (!level || !checkPicture(*level)) return result;
        checkRecords(*level);
        // Stands before the try block, so that a load that throws halfway is also followed by the
        // release.
        CheckedMatch match;
        try {
            loadLevelDescription(description);
            game.speedFactor = 1.0f;  // nominal: the game runs at its target rate
            game.verticalFactor = 2.0f;
        } catch (const platform::DynamicError& error) {
            fault(description, "", error.what());
            return result;
        }
        checkPlacement(*level);
        // Null when the game's fighter cannot be loaded. The map is still drawn then, with the
        // items and the faults but no tint.
        std::unique_ptr<ReachSearch> search = searchReach(match.fighters);
        if (search) checkReach(*level, *search);
        if (!mapPath.empty()) writeMap(mapPath, search.get());
        return result;
    }

private:
    // The position is where the map gets its mark, in level pixels. Left out, it is -1, which
    // writeMap skips.
    void fault(const std::string& file, const std::string& where, const std::string& what, int x = -1, int y = -1) {
        result.faults.push_back({file, where, what, x, y});
    }

    // The sheets a level loads with, and the fighter, come from the game's own content.
    bool contentFound() {
        for (const char* sheet : {"base/effects/items.bmp", "base/effects/weaps.bmp", "base/effects/effect.bmp"}) {
            const std::string problem = pictureFault(sheet, 320, 200);
            if (problem.empty()) continue;
            fault(contentPath(sheet), "",
                  problem + ": the game's content is missing (kelvo --version shows where it is looked for)");
            return false;
        }
        return true;
    }

    void checkFolder() {
        // The error code makes a failure give an empty path instead of throwing. For an existing
        // folder the canonical form drops a final slash or dot, so levels/arena/. is judged by the
        // name arena.
        std::error_code error;
        if (!showableEntryName(std::filesystem::weakly_canonical(folder, error).filename().string())) {
            fault(folder.string(), "",
                  "the folder's name is not 1 to 19 lowercase letters a to z, so the menus cannot list it");
        }
        const std::string preview = (folder / "preview.bmp").string();
        const std::string problem = pictureFault(preview, 320, 200);
        if (!problem.empty()) fault(preview, "", problem);
    }

    std::unique_ptr<LevelDescription> readDescription() {
        if (const std::string kind = platform::plainFileFault(description); !kind.empty()) {
            fault(description, "", kind);
            return nullptr;
        }
        try {
            return std::make_unique<LevelDescription>(description);
        } catch (const platform::DynamicError& error) {
            fault(description, "", error.what());
            return nullptr;
        }
    }

    bool checkPicture(const LevelDescription& level) {
        if (!staysInsideFolder(level.picturePath)) {
            fault(description, "the level picture",
                  level.picturePath + " lies outside the level's folder and the game's base/");
            return false;
        }
        const std::string picture = pathNamedIn(level.picturePath, description);
        const std::string problem = pictureFault(picture, LevelMap::width / mapScale, LevelMap::height / mapScale);
        if (problem.empty()) return true;
        fault(picture, "", problem);
        return false;
    }

    void checkRecords(const LevelDescription& level) {
        // A count equal to the capacity still passes. The loop below runs over recordCount, not
        // over itemCount.
        if (level.itemCount > ItemSet::capacity) {
            fault(description, "",
                  "lists " + std::to_string(level.itemCount) + " item records; the game keeps only the first " +
                      std::to_string(ItemSet::capacity));
        }
        // Turns true at the first record that is no spawn point, an unknown kind included, and
        // stays true. In the order spawn, spawn, item, spawn the fourth record is the fault.
        bool otherSeen = false;
        for (int i = 0; i < level.recordCount; ++i) {
            const ItemRecord& record = level.records[i];
            const std::string where = recordAt(i, record);
            if (record.kind < 0 || record.kind > itemKind::last) {
                fault(description, where,
                      "kind " + std::to_string(record.kind) + " is none of the game's 0 to " +
                          std::to_string(itemKind::last));
            }
            if (record.kind != itemKind::spawnPoint) {
                otherSeen = true;
            } else if (otherSeen) {
                fault(description, where,
                      "a spawn point after other items: fighters appear only at the spawn points listed first");
            }
            if (record.kind == itemKind::teleporter && !pairedTeleporter(level, i)) {
                fault(description, where,
                      "the teleporter leads to item " + std::to_string(record.extra) +
                          " (counted from 0), which is not a teleporter leading back to it");
            }
        }
    }

    // Two teleporters pair only when each names the other: index 3 with extra 4 needs index 4 with
    // extra 3. The range is checked before the index is used, and naming itself does not count.
    static bool pairedTeleporter(const LevelDescription& level, int i) {
        const int destination = level.records[i].extra;
        if (destination < 0 || destination >= level.recordCount || destination == i) return false;
        const ItemRecord& other = level.records[destination];
        return other.kind == itemKind::teleporter && other.extra == i;
    }

    // Stops at the first solid pixel. Right and bottom are exclusive: left 100 with width 20
    // covers 100 to 119.
    static bool groundIn(int left, int top, int width, int height) {
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                if (solidAt(*game.levelMap, x, y)) return true;
            }
        }
        return false;
    }

    // Where the game dropped each item: inside ground, or with nothing under it.
    void checkPlacement(const LevelDescription& level) {
        const ItemSet& items = *game.items;
        for (int i = 0; i < items.count; ++i) {
            const Item& item = items.records[i];
            const std::string where = recordAt(i, level.records[i]);
            const bool spawn = item.kind == itemKind::spawnPoint;
            // A spawn point is tested for burial at the fighter's width, since a fighter will
            // stand there; the ground below is searched over the item's width for both.
            const int width = spawn ? fighterWidth : itemWidth;
            const int height = spawn ? fighterHeight : itemHeight;
            // The item's y is the row just under its body. For an item at (100, 300), ground is
            // looked for in row 300 from x 101 to 119, and burial in rows 260 to 299. Falling out
            // is tested first, as no row of the level is left under such an item.
            if (item.y >= LevelMap::height) {
                fault(description, where, "falls through the bottom of the level", item.x, item.y - 1);
            } else if (!groundIn(item.x + 1, item.y, itemWidth - 1, 1)) {
                fault(description, where, "floats: there is no ground under it to stand on", item.x, item.y);
            } else if (groundIn(item.x, item.y - height, width, height)) {
                fault(description, where,
                      spawn ? "is buried: a fighter there stands inside the ground" : "is buried in the ground", item.x,
                      item.y - height / 2);
            }
        }
    }

    // Fills the caller's array with one fighter for each search thread, all from the first skin
    // listed. The search gets plain pointers, so the array has to outlive its construction. The
    // sound bank must exist by then, because the search fills its queue.
    std::unique_ptr<ReachSearch> searchReach(std::array<std::unique_ptr<Player>, searchThreads>& fighters) {
        try {
            const NameList skins("base/skins/skins.txt", 50, 80);
            game.soundBank = std::make_unique<SoundBank>();
            for (auto& fighter : fighters) fighter = std::make_unique<Player>(skins.entries[0].file);
        } catch (const platform::DynamicError& error) {
            fault("base/skins/skins.txt", "", std::string("the game's fighter cannot be loaded: ") + error.what());
            return nullptr;
        }
        const ItemSet& items = *game.items;
        std::vector<ReachSearch::Place> starts;
        // The spawn points are the first items, so start i is item i. checkReach relies on this
        // when it reads bit i of a reach mask as spawn point i.
        for (int i = 0; i < items.spawnPointCount; ++i) starts.push_back({items.records[i].x, items.records[i].y});
        std::vector<Player*> moving;
        for (auto& fighter : fighters) moving.push_back(fighter.get());
        auto search = std::make_unique<ReachSearch>(moving, starts);
        result.states = search->stateCount();
        return search;
    }

    void checkReach(const LevelDescription& level, const ReachSearch& search) {
        const ItemSet& items = *game.items;
        const int spawns = std::min(items.spawnPointCount, 64);
        std::vector<std::uint64_t> reaching(items.count);
        for (int i = 0; i < items.count; ++i) reaching[i] = search.startsReaching(i);
        for (int i = 0; i < items.count; ++i) {
            const std::string where = recordAt(i, level.records[i]);
            const Item& item = items.records[i];
            const bool spawn = i < items.spawnPointCount;
            // A spawn point reaches itself, so its own bit is cleared: for index 2 the mask 0b0110
            // becomes 0b0010, which leaves index 1. The test against 64 keeps the shift within the
            // width of the type, beyond which it is undefined.
            const std::uint64_t others = spawn && i < 64 ? reaching[i] & ~(std::uint64_t{1} << i) : reaching[i];
            if (others != 0 || (spawn && items.spawnPointCount == 1)) continue;
            fault(description, where, spawn ? "no other spawn point reaches it" : "no spawn point reaches it", item.x,
                  item.y - itemHeight / 2);
        }
        for (int s = 0; s < spawns; ++s) {
            // The loop above asked who reaches an item. This one reads the same masks the other
            // way, bit s across the items, for what spawn point s reaches.
            const std::uint64_t bit = std::uint64_t{1} << s;
            int spawnsReached = 0, itemsReached = 0, teleporters = 0, teleportersReached = 0;
            std::string missed;
            int missedCount = 0;
            for (int i = 0; i < items.count; ++i) {
                const bool reached = (reaching[i] & bit) != 0;
                if (i < items.spawnPointCount) {
                    spawnsReached += reached;
                    if (!reached && i < 64) {
                        missed += (missed.empty() ? "" : ", ") + std::to_string(i + 1);
                        ++missedCount;
                    }
                } else if (items.records[i].kind == itemKind::teleporter) {
                    ++teleporters;
                    teleportersReached += reached;
                } else {
                    itemsReached += reached;
                }
            }
            const std::string where = recordAt(s, level.records[s]);
            // Other items are what is left over: 12 items with 4 spawn points and 2 teleporters
            // leave 6.
            result.notes.push_back(where + ": reaches " + std::to_string(spawnsReached) + " of " +
                                   std::to_string(items.spawnPointCount) + " spawn points, " +
                                   std::to_string(teleportersReached) + " of " + std::to_string(teleporters) +
                                   " teleporters, " + std::to_string(itemsReached) + " of " +
                                   std::to_string(items.count - items.spawnPointCount - teleporters) + " other items");
            if (missedCount > 0) {
                fault(description, where,
                      std::string("from here no fighter reaches the spawn point") + (missedCount > 1 ? "s" : "") +
                          " of item record" + (missedCount > 1 ? "s " : " ") + missed);
            }
        }
        for (const ReachSearch::Pit& pit : search.pits()) {
            const ReachSearch::Place& from = pit.topLeft;
            const ReachSearch::Place& to = pit.bottomRight;
            // The mark goes to the pit's middle, raised by half a fighter because places lie at
            // the feet: (90, 400) to (110, 410) is marked at (100, 385).
            fault(pathNamedIn(level.picturePath, description), pitSpot(pit),
                  std::string("a pit: a fighter who gets here can never get back to a spawn point") + edgeNote(pit),
                  (from.x + to.x) / 2, (from.y + to.y) / 2 - fighterHeight / 2);
        }
    }

    void writeMap(const std::string& path, const ReachSearch* search) {
        Image map(LevelMap::width, LevelMap::height);
        game.levelMap->picture.copyTo(map);
        // The weight counts quarters of the new colour: 4 replaces the pixel, and 2 mixes evenly,
        // so 100 under a new value of 40 becomes 70. Points outside the map are passed over, so
        // callers need not clip. A pixel's bytes stand in the order blue, green, red.
        auto paint = [&](int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue, int weight) {
            if (x < 0 || y < 0 || x >= map.width || y >= map.height) return;
            std::uint8_t* p = map.bytes.get() + (static_cast<std::size_t>(y) * map.width + x) * 3;
            p[0] = static_cast<std::uint8_t>((p[0] * (4 - weight) + blue * weight) / 4);
            p[1] = static_cast<std::uint8_t>((p[1] * (4 - weight) + green * weight) / 4);
            p[2] = static_cast<std::uint8_t>((p[2] * (4 - weight) + red * weight) / 4);
        };
        if (search) {
            // The middle of the fighter, wherever it was.
            for (int y = 0; y < ReachSearch::rows; ++y)
                for (int x = 0; x < ReachSearch::columns; ++x)
                    if (search->reached(x, y)) paint(x + fighterWidth / 2, y - fighterHeight / 2, 40, 220, 90, 2);
        }
        const ItemSet& items = *game.items;
        for (int i = 0; i < items.count; ++i) {
            const Item& item = items.records[i];
            const bool spawn = item.kind == itemKind::spawnPoint;
            for (int d = 0; d < itemWidth; ++d) {
                paint(item.x + d, item.y - 1, spawn ? 60 : 250, spawn ? 140 : 220, spawn ? 255 : 40, 4);
                paint(item.x + d, item.y - itemHeight, spawn ? 60 : 250, spawn ? 140 : 220, spawn ? 255 : 40, 4);
            }
        }
        for (const LevelFault& f : result.faults) {
            if (f.mapX < 0) continue;
            for (int d = -12; d <= 12; ++d) {
                for (int w = -1; w <= 1; ++w) {
                    paint(f.mapX + d + w, f.mapY + d, 255, 30, 30, 4);
                    paint(f.mapX + d + w, f.mapY - d, 255, 30, 30, 4);
                }
            }
        }
        if (!writePng(path, map.bytes.get(), map.width, map.height))
            fault(path, "", "the map picture cannot be written");
    }

    // Has to stand before description: members are built in the order of declaration, and
    // description is made from this path.
    std::filesystem::path folder;
    std::string description;
    LevelCheck result;
};

}  // namespace

std::string LevelFault::line() const { return file + ": " + (where.empty() ? "" : where + ": ") + what; }

LevelCheck checkLevelFolder(const std::filesystem::path& folder, const std::string& mapPath) {
    // The checker lives for this call only, but it works through the shared game object, so two
    // checks must not run at once.
    return Checker(folder).run(mapPath);
}

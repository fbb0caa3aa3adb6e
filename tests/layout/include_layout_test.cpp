// Every include of the game's sources, read against the README's layout table: the rooms from the ground up,
// each with the rooms it may use. An include into a room not listed for its own fails, and so one that climbs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path sourceRoot = KELVO_SOURCE_DIR;

// A room's own name need not be in mayUse, since includes within a room are allowed anyway. With
// usesEveryRoom set, the list is not looked at.
struct Room {
    std::string name;
    std::vector<std::string> mayUse;
    bool usesEveryRoom = false;
};

// The rooms in the order the table lists them, the ground floor first.
using Layout = std::vector<Room>;

// The part before the first slash: "world/hud.cpp" gives "world". Without a slash, find() returns
// npos and the whole text comes back.
std::string roomOf(const std::string& path) { return path.substr(0, path.find('/')); }

std::vector<std::string> backtickedFolders(const std::string& cell) {
    // A name counts only in backticks and with its slash, so a cell with `world/` and `shell/`
    // gives two names, while plain words such as "every room" give none.
    static const std::regex folder("`([a-z0-9_]+)/`");
    std::vector<std::string> names;
    for (auto m = std::sregex_iterator(cell.begin(), cell.end(), folder); m != std::sregex_iterator(); ++m)
        names.push_back((*m)[1]);
    return names;
}

// The first table of the "## Layout" section: | `room/` | `used/`, `other/` or every room | what it holds |
Layout readLayout(std::istream& readme) {
    Layout layout;
    std::string line;
    bool inSection = false;
    bool inTable = false;
    while (std::getline(readme, line)) {
        // rfind() with position 0 tests how the line starts. A "###" heading does not match, so it
        // stays inside the section, and the next "## " heading ends it.
        if (line.rfind("## ", 0) == 0) {
            if (inSection) break;
            inSection = line == "## Layout";
            continue;
        }
        if (!inSection) continue;
        if (line.rfind("|", 0) != 0) {
            // The first line without a bar ends the table, so that a second table in the same
            // section is not read as rooms.
            if (inTable) break;
            continue;
        }
        inTable = true;
        std::vector<std::string> cells;
        // The leading bar is cut off, so that cells[0] is the first column. From "| `world/` |
        // `shell/` | terrain |" come the cells " `world/` ", " `shell/` " and " terrain ".
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
        if (cells.size() < 2) continue;
        const std::vector<std::string> name = backtickedFolders(cells[0]);
        if (name.size() != 1) continue;  // the heading and its rule
        Room room{name[0], backtickedFolders(cells[1])};
        room.usesEveryRoom = cells[1].find("every room") != std::string::npos;
        layout.push_back(room);
    }
    return layout;
}

Layout readmeLayout() {
    std::ifstream readme(sourceRoot / "README.md");
    return readLayout(readme);
}

struct Include {
    std::string file;  // relative to the source root
    int line = 0;
    std::string target;
};

// The quoted includes of one source: "#include" at the start of a line, spaces allowed around the '#'.
std::vector<Include> includesOf(const std::string& file, std::istream& text) {
    // The raw string needs the delimiter re because the pattern itself contains a bracket followed
    // by a quote, which would end a plain one. The anchor at the line start leaves out includes
    // behind //, and the quote leaves out those in angle brackets. The first group is the path
    // between the quotes.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> found;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        std::smatch m;
        if (std::regex_search(line, m, include)) found.push_back({file, number, m[1]});
    }
    return found;
}

// An include that climbs for a reason: the one record of process-wide state holds objects of the rooms
// above it, and what reaches through those fields needs their types.
struct ThroughGameState {
    const char* file;
    const char* target;
    const char* reason;
};
// An entry excuses one file's include of one target and no other include of that file. An entry
// whose include is gone from the sources fails a test of its own below.
const ThroughGameState throughGameState[] = {
    {"shell/game_state.h", "frontend/menu_message.h", "game.menuMessage is a MenuMessage"},
    {"shell/game_state.h", "settings/settings_file.h", "game.settingsFile is a SettingsFile"},
    {"world/item_set.cpp", "fighters/arsenal.h", "an ammunition pick-up fills game.arsenal's pickupAmount"},
    {"world/item_set.cpp", "fighters/player.h", "a pick-up changes the fighter in game.humans or game.bots"},
    {"world/scoreboard.cpp", "fighters/bot_squad.h", "the table lists the fighters of game.bots"},
    {"world/scoreboard.cpp", "fighters/player.h", "the table lists the fighters of game.humans and game.bots"},
};

// A template, so that arrays of different lengths can be passed: the list above and the single
// entry of the last test. An array passed by reference keeps its length, which std::end() needs.
template <typename Allowed>
bool allowedThroughGameState(const Include& include, const Allowed& allowed) {
    return std::any_of(std::begin(allowed), std::end(allowed), [&](const ThroughGameState& a) {
        return include.file == a.file && include.target == a.target;
    });
}

// The pointer leads into the given layout, so it holds only while that layout lives unchanged.
// Null means that the table has no such room.
const Room* findRoom(const Layout& layout, const std::string& name) {
    for (const Room& room : layout)
        if (room.name == name) return &room;
    return nullptr;
}

// Each include the layout forbids, as "FILE:LINE includes TARGET: ROOM/ may use ..." for the failure.
template <typename Allowed>
std::vector<std::string> forbiddenIncludes(const Layout& layout, const std::vector<Include>& includes,
                                           const Allowed& allowed) {
    std::vector<std::string> forbidden;
    for (const Include& include : includes) {
        const Room* from = findRoom(layout, roomOf(include.file));
        // A file outside the listed rooms is passed over here; that each folder with sources is a
        // room is checked by a separate test.
        if (from == nullptr || from->usesEveryRoom) continue;
        // An include without a folder names a file beside the including one.
        if (include.target.find('/') == std::string::npos) continue;
        const std::string to = roomOf(include.target);
        if (to == from->name) continue;
        // Only rooms listed in the file's own row count, and permission is not passed on: if
        // world/ may use shell/ and shell/ may use platform/, world/ still may not include from
        // platform/. A target folder that is no room is in no list and is forbidden too.
        if (std::find(from->mayUse.begin(), from->mayUse.end(), to) != from->mayUse.end()) continue;
        if (allowedThroughGameState(include, allowed)) continue;
        std::string mayUse;
        for (const std::string& room : from->mayUse) mayUse += " " + room + "/";
        // A full entry reads "world/hud.cpp:2 includes platform/timer.h: world/ may use shell/".
        forbidden.push_back(include.file + ":" + std::to_string(include.line) + " includes " + include.target +
                            ": " + from->name + "/ may use" + (mayUse.empty() ? " no other room" : mayUse));
    }
    return forbidden;
}

bool isSource(const fs::path& path) { return path.extension() == ".cpp" || path.extension() == ".h"; }

// The includes of every source under the rooms' folders.
std::vector<Include> gameIncludes(const Layout& layout) {
    std::vector<Include> includes;
    for (const Room& room : layout) {
        // A listed room without a folder is skipped, because the iterator below would throw on it.
        if (!fs::is_directory(sourceRoot / room.name)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(sourceRoot / room.name)) {
            if (!entry.is_regular_file() || !isSource(entry.path())) continue;
            std::ifstream text(entry.path());
            // The path is taken relative to the source root and with forward slashes on any
            // system, because roomOf() splits at '/' and the list of exceptions is written that
            // way.
            const std::vector<Include> found =
                includesOf(fs::relative(entry.path(), sourceRoot).generic_string(), text);
            includes.insert(includes.end(), found.begin(), found.end());
        }
    }
    return includes;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(IncludeLayout, EachRoomUsesOnlyRoomsBelowIt) {
    const Layout layout = readmeLayout();
    // A README that cannot be opened or has lost its table gives an empty layout, for which the
    // include check would find nothing to forbid. The count makes that case fail.
    ASSERT_GE(layout.size(), 10u) << "README.md: no layout table under \"## Layout\"";
    for (std::size_t i = 0; i < layout.size(); ++i) {
        for (const std::string& used : layout[i].mayUse) {
            // Only the rows before row i are searched, and reaching row i means not found. In a
            // table that passes, rooms cannot use each other in a circle, since each leads only to
            // earlier rows.
            const auto below = std::find_if(layout.begin(), layout.begin() + i,
                                            [&](const Room& room) { return room.name == used; });
            EXPECT_NE(below, layout.begin() + i) << layout[i].name << "/ uses " << used << "/, not below it";
        }
    }
}

TEST(IncludeLayout, EveryFolderOfSourcesIsARoom) {
    const Layout layout = readmeLayout();
    for (const auto& entry : fs::directory_iterator(sourceRoot)) {
        const std::string name = entry.path().filename().string();
        // Hidden folders and those whose names start with "build" are passed over, so build output
        // needs no row in the table.
        if (!entry.is_directory() || name.front() == '.' || name.rfind("build", 0) == 0) continue;
        // The default-made iterator is the end of the walk, which stops at the first source found
        // at any depth.
        const bool holdsSources =
            std::any_of(fs::recursive_directory_iterator(entry.path()), fs::recursive_directory_iterator(),
                        [](const fs::directory_entry& file) { return isSource(file.path()); });
        if (holdsSources) {
            EXPECT_NE(findRoom(layout, name), nullptr) << name << "/ is not in the layout table";
        }
    }
}

TEST(IncludeLayout, NoIncludeOfTheGameClimbs) {
    const Layout layout = readmeLayout();
    const std::vector<std::string> forbidden = forbiddenIncludes(layout, gameIncludes(layout), throughGameState);
    EXPECT_TRUE(forbidden.empty()) << joined(forbidden);
}

TEST(IncludeLayout, EachIncludeAllowedThroughTheGameStateIsStillMade) {
    const std::vector<Include> includes = gameIncludes(readmeLayout());
    for (const ThroughGameState& allowed : throughGameState) {
        const bool made = std::any_of(includes.begin(), includes.end(), [&](const Include& include) {
            return include.file == allowed.file && include.target == allowed.target;
        });
        EXPECT_TRUE(made) << allowed.file << " no longer includes " << allowed.target << ": drop it from the list";
    }
}

TEST(IncludeLayout, TheCheckFindsTheIncludesThatClimb) {
    // The test brings its own small table, so its results do not depend on the README. The blank
    // line after the tools/ row ends the table, which leaves five rooms and keeps app/ out.
    std::istringstream table(
        "## Layout\n\n"
        "| room | may use | what it holds |\n"
        "|------|---------|---------------|\n"
        "| `platform/` | | SDL |\n"
        "| `shell/` | `platform/` | the state |\n"
        "| `world/` | `shell/` | terrain |\n"
        "| `fighters/` | `world/`, `shell/` | the fighter |\n"
        "| `tools/` | every room | the tools |\n\n"
        "| `app/` | after the table: not a room | |\n");
    const Layout layout = readLayout(table);
    ASSERT_EQ(layout.size(), 5u);
    // One exception is enough to show both sides: shell/game_state.h may include this target but
    // not world/item_set.h, and shell/image.h may not include it at all.
    const ThroughGameState allowed[] = {{"shell/game_state.h", "world/level_map.h", "a field"}};
    struct Case {
        const char* file;
        const char* line;
        bool forbidden;
    };
    const Case cases[] = {
        {"fighters/player.cpp", "#include \"world/level_map.h\"", false},
        {"fighters/player.cpp", "#include \"fighters/arsenal.h\"", false},
        {"world/hud.cpp", "#include \"fighters/player.h\"", true},
        {"world/hud.cpp", "  #  include \"fighters/player.h\"  // spaced", true},
        {"world/hud.cpp", "#include \"platform/timer.h\"", true},  // below, but not listed
        {"world/hud.cpp", "#include \"app/startup.h\"", true},     // no room at all
        {"world/hud.cpp", "#include \"hud_parts.h\"", false},
        {"world/hud.cpp", "#include <SDL.h>", false},
        {"world/hud.cpp", "// #include \"fighters/player.h\"", false},
        {"shell/game_state.h", "#include \"world/level_map.h\"", false},
        {"shell/game_state.h", "#include \"world/item_set.h\"", true},
        {"shell/image.h", "#include \"world/level_map.h\"", true},
        {"tools/sim/main.cpp", "#include \"app/startup.h\"", false},
    };
    for (const Case& c : cases) {
        std::istringstream source(std::string("#pragma once\n") + c.line + "\n");
        const std::vector<std::string> forbidden = forbiddenIncludes(layout, includesOf(c.file, source), allowed);
        EXPECT_EQ(forbidden.size(), c.forbidden ? 1u : 0u) << c.file << ": " << c.line;
        if (c.forbidden && !forbidden.empty()) {
            EXPECT_EQ(forbidden[0].rfind(std::string(c.file) + ":2 includes ", 0), 0u) << forbidden[0];
        }
    }
}

}  // namespace

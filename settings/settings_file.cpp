#include "settings/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "fighters/controls.h"
#include "frontend/name_list.h"
#include "input/key_names.h"
#include "shell/atomic_file.h"
#include "shell/game_state.h"
#include "shell/xdg_folders.h"

namespace {

constexpr int fileVersion = 1;
constexpr int shownBotSlots = 18;
constexpr std::size_t longestFile = 64 * 1024;
constexpr std::size_t longestLine = 200;

constexpr const char* skillNames[] = {"bring it on", "hurt me plenty", "hardcore", "nightmare"};

// One kind of line: its name, how its value is read into the game state (nullptr when accepted, else why
// not) and how it is written (nothing: no line, as for an empty bot slot). `which` tells lines of one kind
// apart: the player, the slot.
struct SettingLine {
    std::string name;
    int which;
    const char* (*read)(int which, std::string_view value);
    std::optional<std::string> (*write)(int which);
};

std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

const char* readOnOff(std::string_view value, int& field) {
    if (value == "on") field = 1;
    else if (value == "off") field = 0;
    else return "not on or off";
    return nullptr;
}

const char* readIndex(std::string_view value, const NameList* list, int& field) {
    const std::optional<int> index = wholeNumber(value);
    if (!index) return "not a number";
    if (!list || *index < 0 || *index >= list->count) return "past the end of its list";
    field = *index;
    return nullptr;
}

int* settingOfLine(int which) {
    switch (which) {
        case 0: return &game.bloodAmount;
        case 1: return &game.wormsMode;
        default: return &game.musicEnabled;
    }
}

Controls& controlsOf(int player) { return player == 0 ? *game.controls1 : *game.controls2; }

constexpr int bindingCount = static_cast<int>(std::size(controlSlots));
constexpr const char* playerNames[] = {"player one", "player two"};

std::vector<SettingLine> buildLines() {
    std::vector<SettingLine> lines = {
        {"version", 0,
         [](int, std::string_view value) -> const char* {
             const std::optional<int> version = wholeNumber(value);
             return version && *version >= 1 ? nullptr : "not a version number";
         },
         [](int) -> std::optional<std::string> { return std::to_string(fileVersion); }},
        {"skill", 0,
         [](int, std::string_view value) -> const char* {
             for (int skill = 0; skill < 4; ++skill) {
                 if (value == skillNames[skill]) {
                     game.skill = skill;
                     return nullptr;
                 }
             }
             return "not a skill";
         },
         [](int) -> std::optional<std::string> {
             return game.skill >= 0 && game.skill < 4 ? skillNames[game.skill] : skillNames[2];
         }},
        {"display", 0,
         [](int, std::string_view value) -> const char* {
             if (value == "window") game.windowed = 1;
             else if (value == "full screen") game.windowed = 0;
             else return "not window or full screen";
             return nullptr;
         },
         [](int) -> std::optional<std::string> { return game.windowed ? "window" : "full screen"; }},
        {"players", 0,
         [](int, std::string_view value) -> const char* {
             if (value == "1") game.twoPlayers = 0;
             else if (value == "2") game.twoPlayers = 1;
             else return "not 1 or 2";
             return nullptr;
         },
         [](int) -> std::optional<std::string> { return game.twoPlayers ? "2" : "1"; }},
        {"level", 0,
         [](int, std::string_view value) { return readIndex(value, game.levelList.get(), game.levelIndex); },
         [](int) -> std::optional<std::string> { return std::to_string(game.levelIndex); }},
    };
    const char* onOffNames[] = {"blood", "worms mode", "match music"};
    for (int which = 0; which < 3; ++which) {
        lines.push_back({onOffNames[which], which,
                         [](int w, std::string_view value) { return readOnOff(value, *settingOfLine(w)); },
                         [](int w) -> std::optional<std::string> { return *settingOfLine(w) ? "on" : "off"; }});
    }
    for (int player = 0; player < 2; ++player) {
        lines.push_back({std::string(playerNames[player]) + " skin", player,
                         [](int p, std::string_view value) {
                             return readIndex(value, game.skinList.get(), p == 0 ? game.skin1 : game.skin2);
                         },
                         [](int p) -> std::optional<std::string> {
                             return std::to_string(p == 0 ? game.skin1 : game.skin2);
                         }});
        for (int b = 0; b < bindingCount; ++b) {
            lines.push_back({std::string(playerNames[player]) + " " + controlSlots[b].name, player * bindingCount + b,
                             [](int w, std::string_view value) -> const char* {
                                 const int key = keyFromName(value);
                                 if (key == 0) return "not the name of a key";
                                 if (matchKeyReason(key)) return "a key the match keeps for itself";
                                 controlsOf(w / bindingCount).*controlSlots[w % bindingCount].slot = key;
                                 return nullptr;
                             },
                             [](int w) -> std::optional<std::string> {
                                 const char* name = keyName(controlsOf(w / bindingCount).*controlSlots[w % bindingCount].slot);
                                 if (!name) return std::nullopt;
                                 return std::string(name);
                             }});
        }
    }
    for (int slot = 0; slot < shownBotSlots; ++slot) {
        lines.push_back({"bot " + std::to_string(slot + 1) + " skin", slot,
                         [](int s, std::string_view value) -> const char* {
                             if (value == "empty") {
                                 game.botSkins[s] = -1;
                                 return nullptr;
                             }
                             return readIndex(value, game.skinList.get(), game.botSkins[s]);
                         },
                         [](int s) -> std::optional<std::string> {
                             if (game.botSkins[s] < 0) return std::nullopt;
                             return std::to_string(game.botSkins[s]);
                         }});
    }
    return lines;
}

const std::vector<SettingLine>& settingLines() {
    static const std::vector<SettingLine> lines = buildLines();
    return lines;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); });
}

// Why a line cannot be used, or nullptr once it has been applied.
const char* applyLine(std::string_view line) {
    if (line.size() > longestLine || !printable(line)) return "cannot be read";
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return "cannot be read";
    const std::string_view name = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    for (const SettingLine& setting : settingLines()) {
        if (setting.name == name) return setting.read(setting.which, value);
    }
    return "names no setting";
}

void warn(const std::string& fileName, int lineNumber, const char* reason) {
    std::fprintf(stderr, "kelvo: %s:%d: %s; that setting keeps its default\n", fileName.c_str(), lineNumber,
                 reason);
}

}  // namespace

std::string settingsText() {
    std::string text =
        "# Kelvo's settings: \"name = value\" lines. A line the game cannot read keeps that setting's default.\n";
    for (const SettingLine& setting : settingLines()) {
        const std::optional<std::string> value = setting.write(setting.which);
        if (value) text += setting.name + " = " + *value + "\n";
    }
    return text;
}

int applySettingsText(std::string_view text, const std::string& fileName) {
    int refused = 0;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        if (const char* reason = applyLine(line)) {
            warn(fileName, lineNumber, reason);
            ++refused;
        }
    }
    return refused;
}

void SettingsFile::load() {
    held = settingsText();
    if (!enabled) return;
    const std::filesystem::path folder = configFolder();
    if (folder.empty()) {
        std::fputs("kelvo: no configuration folder (HOME is not set); settings are not kept\n", stderr);
        enabled = false;
        return;
    }
    path = folder / "settings.ini";
    std::ifstream file(path, std::ios::binary);
    if (!file) return;
    std::string text(longestFile + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > longestFile) {
        std::fprintf(stderr, "kelvo: %s is too long to be a settings file; the defaults are used\n",
                     path.c_str());
        held.clear();
        return;
    }
    const bool damaged = applySettingsText(text, path.string()) > 0;
    // A damaged file is written whole at the next save.
    held = damaged ? std::string() : settingsText();
}

void SettingsFile::saveIfChanged() {
    if (!enabled || path.empty()) return;
    const std::string text = settingsText();
    if (text == held) return;
    std::string error;
    if (!writeFileAtomically(path, text, error)) {
        std::fprintf(stderr, "kelvo: could not save the settings to %s: %s\n", path.c_str(), error.c_str());
        return;
    }
    held = text;
}

void saveChangedSettings() { game.settingsFile.saveIfChanged(); }

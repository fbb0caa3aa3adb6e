/*
 * Tests whether a text may serve as a player's name and makes a valid name of any text, checking
 * its result by that same test.
 */
#include "shell/player_name.h"

#include <algorithm>

bool isPlayerName(std::string_view text) {
    if (text.empty() || text.size() > playerNameCapacity) return false;
    const bool allowed = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
    });
    return allowed && text.find_first_not_of(' ') != std::string_view::npos;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string playerNameFrom(std::string_view text) {
    std::string name = lowerCase(text.substr(0, playerNameCapacity));
    for (char& c : name) {
        // Tests each character as a one-letter name; a space fails too, but is replaced by itself.
        if (!isPlayerName(std::string_view(&c, 1))) c = ' ';
    }
    return isPlayerName(name) ? name : "player";
}

/*
 * Lists the humans and then the bots, copies their names as given, and appends a number to each
 * name that already occurred earlier in that list.
 */
#include "match/fighter_names.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "shell/game_state.h"

namespace {

constexpr int fighterCapacity = maxHumans + BotSquad::capacity;
using Name = std::array<char, Player::nameCapacity>;

}  // namespace

void numberSharedNames() {
    std::array<Player*, fighterCapacity> fighters{};
    int count = 0;
    for (int h = 0; h < game.humanCount(); ++h) {
        if (game.humans[h]) fighters[count++] = game.humans[h].get();
    }
    if (game.bots) {
        for (int i = 0; i < game.bots->count; ++i) fighters[count++] = game.bots->entries[i].player.get();
    }
    std::array<Name, fighterCapacity> given{};
    for (int i = 0; i < count; ++i) given[i] = fighters[i]->name;
    for (int i = 1; i < count; ++i) {
        // Counting in the untouched copies keeps the numbers rising: the third "rook" still finds
        // two earlier ones, though the second is already "rook 2", and becomes "rook 3".
        const int earlier = static_cast<int>(std::count(given.begin(), given.begin() + i, given[i]));
        if (earlier == 0) continue;
        char number[8];
        const int digits = std::snprintf(number, sizeof number, " %d", earlier + 1);
        // A long name gives up its end to the number, so the whole still fits.
        const int length = static_cast<int>(std::strlen(given[i].data()));
        // One byte stays free for the terminating zero, which the fill below supplies because
        // neither memcpy copies one.
        const int kept = std::min(length, Player::nameCapacity - 1 - digits);
        Name& name = fighters[i]->name;
        name.fill('\0');
        std::memcpy(name.data(), given[i].data(), static_cast<std::size_t>(kept));
        std::memcpy(name.data() + kept, number, static_cast<std::size_t>(digits));
    }
}

/*
 * Keeps one list of entries ordered by frags and draws it during and after the match. The
 * constructor fills it at zero frags, addFrags changes one entry and moves it by swaps with its
 * neighbours, and the draw methods take an entry's index as its place without sorting again.
 * Reaching the frag limit also sets game.matchOver.
 */
#include "world/scoreboard.h"

#include <algorithm>
#include <string>
#include <utility>

#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "shell/game_state.h"
#include "world/game_font.h"

namespace {

constexpr int shownRows = 5;
constexpr int finalLinePitch = 18;  // the glyphs' ink is 18 rows high
constexpr int lastFinalLine = 201;

void announce(int sound) {
    if (game.soundBank) game.soundBank->enqueue(-1, -1, sound);
}

void announceTotal(int frags) {
    // Cases 17 to 19 are literals counted back from fragLimit (20), so a new limit needs them
    // changed too.
    switch (frags) {
        case 17: announce(sound::threeFragsLeft); break;
        case 18: announce(sound::twoFragsLeft); break;
        case 19: announce(sound::oneFragLeft); break;
        case Scoreboard::fragLimit:
            announce(sound::perfect);
            game.matchOver = 1;
            break;
        default: break;
    }
}

bool isHuman(int id) {
    for (int i = 0; i < game.humanCount(); ++i) {
        if (game.humans[i] && game.humans[i]->id == id) return true;
    }
    return false;
}

}  // namespace

Scoreboard::Scoreboard() {
    auto list = [this](const Player& fighter) {
        // Fighters beyond capacity are left out. The entry points at the fighter's own name, so
        // the fighter must outlive it.
        if (count < capacity) entries[count++] = ScoreEntry{fighter.id, 0, fighter.name.data()};
    };
    for (int i = 0; i < game.humanCount(); ++i) {
        if (game.humans[i]) list(*game.humans[i]);
    }
    if (game.bots) {
        for (int i = 0; i < game.bots->count; ++i) list(*game.bots->entries[i].player);
    }
}

void Scoreboard::addFrags(int id, int delta) {
    int row = 0;
    while (row < count && entries[row].id != id) ++row;
    // An id that is not listed changes nothing and plays no sound.
    if (row == count) return;

    entries[row].frags += delta;
    announceTotal(entries[row].frags);

    if (delta > 0 && row > 0) {
        // A tie goes to the fighter who scored last: with 5, 4, 4, a frag for the third makes 5
        // and carries it past both to the top.
        while (row > 0 && entries[row].frags >= entries[row - 1].frags) {
            std::swap(entries[row], entries[row - 1]);
            --row;
        }
        // Only an entry that started lower gets here, so a leader who scores again is silent. The
        // last swap left the former leader in row 1.
        if (row == 0) {
            if (isHuman(entries[0].id)) {
                announce(sound::takenLead);
            } else if (isHuman(entries[1].id)) {
                announce(sound::lostLead);
            }
        }
    } else if (delta < 0) {
        // A loser also falls behind its equals: with 3, 3, 2, the first dropping to 2 ends up
        // last.
        while (row < count - 1 && entries[row].frags <= entries[row + 1].frags) {
            std::swap(entries[row], entries[row + 1]);
            ++row;
        }
    }
}

void Scoreboard::drawTopFive() const {
    GameFont& font = *game.gameFont;
    for (int i = 0; i < std::min(count, shownRows); ++i) {
        const int bottom = 30 + 25 * i;
        font.drawText(entries[i].name, 10, bottom, 10);
        font.drawNumber(entries[i].frags, 190, bottom, 15);
    }
}

void Scoreboard::drawFinalTable(bool offersWatchAgain) const {
    drawTopFive();
    if (count == 0) return;
    GameFont& font = *game.gameFont;
    // Filled from the bottom up: how to go on last, the heading above it, the humans out of the top five
    // above that, right under the table.
    int bottom = lastFinalLine;
    font.drawText(offersWatchAgain ? "press space, r: watch again" : "press space", 10, bottom, 10);
    bottom -= finalLinePitch;
    // A leader without a frag above zero has won nothing.
    const std::string heading =
        entries[0].frags > 0 ? std::string("match over, ") + entries[0].name + " wins" : "match over, no winner";
    font.drawText(heading.c_str(), 10, bottom, 10);
    // Walks from the last place upward, so the lines read in rank order. The lowest human lands at
    // 165 (201 less two pitches for the prompt and heading, less one more), the next at 147.
    for (int row = count - 1; row >= shownRows; --row) {
        if (!isHuman(entries[row].id)) continue;
        bottom -= finalLinePitch;
        const std::string line = std::to_string(row + 1) + "  " + entries[row].name;
        font.drawText(line.c_str(), 10, bottom, 10);
        font.drawNumber(entries[row].frags, 190, bottom, 15);
    }
}

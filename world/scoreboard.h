#pragma once

#include <array>

struct ScoreEntry {
    int id = 0;
    int frags = 0;
    const char* name = "";  // the fighter's own name, not owned
};

// The frag table of a match, leader first; announces the closing stages and changes of lead.
class Scoreboard {
public:
    static constexpr int capacity = 22;
    static constexpr int fragLimit = 20;

    // Lists player 1, player 2 (two-player matches) and the bots in squad order.
    Scoreboard();

    void addFrags(int id, int delta);
    void drawTopFive() const;
    // The end of the match: the top five, then each human further down with their place, a heading that
    // names the winner (or says there is none when nobody's frags are above zero), and how to go on (with
    // the key that watches the match again, when it is recorded).
    void drawFinalTable(bool offersWatchAgain = false) const;

    std::array<ScoreEntry, capacity> entries{};
    int count = 0;
};

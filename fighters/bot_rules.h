#pragma once

class Player;

// The bots' rules for one fighter. The squad steers its bots by them; the simulator steers humans by them.

// Clears the intents of the last frame and places the sheet for the terrain tests.
void startThinking(Player& fighter);
// Fires at a target in the zone ahead; at the higher skills a standing fighter turns away from one it sees.
void watchFor(Player& fighter, const Player& target);
// Where the rules' chances are drawn from. The bots draw from the match's random sequence; a stand-in for a
// human draws from a sequence of its own, as what a human does must not move the match's sequence.
struct Chances {
    unsigned* ownSequence = nullptr;  // none: the match's sequence
    int below(int n) const;
};

// Runs, jumps at obstacles, turns now and then and takes the best weapon it can fire.
void decideMoves(Player& fighter, int& jumpLatch, Chances chances = {});

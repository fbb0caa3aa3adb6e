/*
 * Keeps the highest counts of a run and prints the finished run as one JSON object on standard
 * output. Both parts read the global game, so the match must still exist when they are called. A
 * peak is only as good as the calls to note: what rises and falls between two of them is not seen.
 */
#include "tools/sim/sim_report.h"

#include <algorithm>
#include <iostream>

#include "fighters/arsenal.h"
#include "match/frame_loop.h"
#include "shell/game_state.h"
#include "world/effect_list.h"
#include "world/particles.h"
#include "world/scoreboard.h"

void Peaks::note(const FrameLoop& loop) {
    particles = std::max(particles, game.particles->count);
    projectiles = std::max(projectiles, game.arsenal->projectileCount);
    effects = std::max(effects, game.effects->count);
    soundRequests = std::max(soundRequests, loop.soundRequestsPlayed);
}

std::string jsonText(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        // JSON allows no raw control characters in a string, so they are dropped. Without the
        // cast, bytes from 0x80 up could be negative where char is signed and would vanish too.
        if (static_cast<unsigned char>(*c) >= 0x20) out += *c;
    }
    return out + "\"";
}

// A run of zero seconds reports a rate of 0, since a division would print inf, which is not JSON.
// The hash is hexadecimal text because many JSON readers round large 64-bit numbers.
void printReport(const RunResult& run, std::uint64_t stateHash, const std::string& extraFields) {
    std::cout << "{\"frames\": " << run.frames << ", \"seconds\": " << run.seconds
              << ", \"framesPerSecond\": " << (run.seconds > 0.0 ? run.frames / run.seconds : 0.0)
              << ", \"matchOver\": " << (game.matchOver ? "true" : "false") << ", \"scoreboard\": [";
    const Scoreboard& board = *game.scoreboard;
    for (int i = 0; i < board.count; ++i) {
        const ScoreEntry& row = board.entries[i];
        std::cout << (i ? ", " : "") << "{\"name\": " << jsonText(row.name) << ", \"id\": " << row.id
                  << ", \"frags\": " << row.frags << "}";
    }
    std::cout << "], \"peak\": {\"particles\": " << run.peaks.particles
              << ", \"projectiles\": " << run.peaks.projectiles << ", \"effects\": " << run.peaks.effects
              << ", \"soundRequests\": " << run.peaks.soundRequests
              << "}, \"terrainChangedPixels\": " << run.terrainChangedPixels << ", \"stateHash\": \"" << std::hex
              << stateHash << std::dec << "\"" << (extraFields.empty() ? "" : ", ") << extraFields << "}\n";
}

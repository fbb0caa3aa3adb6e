/*
 * Works out where fighters can get to by moving real ones a frame at a time from the spawn places
 * and recording each new state, then treats states and moves as a graph. States that lead to each
 * other are merged into components, the starts are passed along from component to component, and
 * components nobody leaves become pits. The list of keys is both the search's queue and the
 * numbering of the states, which the edge and component tables share. The four steps build on each
 * other in the constructor's order; the queries afterwards only read.
 */
#include "tools/levelcheck/reach_search.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <thread>

#include "audio/sound_bank.h"
#include "fighters/player.h"
#include "shell/game_state.h"
#include "world/item_set.h"

namespace {

// A phase is twice the rise plus the carried bit, at most 30 * 2 + 1 = 61. Six bits hold it, and
// the phases seen at one place fit in one 64-bit word.
constexpr int phaseBits = 6;
constexpr std::uint32_t phaseMask = (1u << phaseBits) - 1;
constexpr int longestJump = 30;  // the jump impulse, counted down one a frame at the nominal speed
// The farthest a fighter moves in one frame at the nominal speed, in level pixels: a jump's first frames.
constexpr int longestStep = 6;
// Any pause longer than a frame keeps a carried fighter from being carried again this frame.
constexpr float carriedPause = 100.0f;
constexpr std::uint32_t unset = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t batchSize = 8192;  // states moved at once, shared among the fighters

// Everything about a fighter that the search tells apart. The carried flag stays set while the
// fighter is within a teleporter's reach after a ride, and bars another ride until it has left.
struct State {
    int x;
    int y;
    int rise;
    bool carried;
};

// With rise 5 and carried set the phase is 11, so the key is place * 64 + 11. The place must lie
// inside the grid and the rise within 0 to 30, or the key would stand for another state.
std::uint32_t keyOf(const State& s) {
    const std::uint32_t place = static_cast<std::uint32_t>(s.y) * ReachSearch::columns + s.x;
    return (place << phaseBits) | static_cast<std::uint32_t>(s.rise * 2 + (s.carried ? 1 : 0));
}

State stateOfKey(std::uint32_t key) {
    const std::uint32_t place = key >> phaseBits;
    const int phase = static_cast<int>(key & phaseMask);
    return {static_cast<int>(place % ReachSearch::columns), static_cast<int>(place / ReachSearch::columns), phase / 2,
            (phase & 1) != 0};
}

// Guards keyOf and the tables indexed by place: an x just past the last column would otherwise
// count as the start of the next row.
bool insideGrid(int x, int y) { return x >= 0 && y >= 0 && x < ReachSearch::columns && y < ReachSearch::rows; }

// The teleporter a fighter anchored at (x, y) would be carried by, or -1; one leading nowhere carries no one.
int teleporterAt(const ItemSet& items, float x, float y) {
    for (int i = 0; i < items.count; ++i) {
        const Item& item = items.records[i];
        const bool leads = item.link >= 0 && item.link < items.count;
        if (item.kind == itemKind::teleporter && leads && ItemSet::withinReach(item, x, y)) return i;
    }
    return -1;
}

}  // namespace

// Needs at least one fighter, the level and items loaded, and a sound bank in place. Each step
// reads tables the one before it filled.
ReachSearch::ReachSearch(const std::vector<Player*>& fighters, const std::vector<Place>& starts) {
    explore(fighters, starts);
    findComponents();
    spreadStarts(starts);
    findPits();
}

// Queues a state the first time it is met and ignores it later, which is what ends the search. Its
// index in keys becomes its number.
void ReachSearch::visit(std::uint32_t key) {
    std::uint64_t& phases = seen[key >> phaseBits];
    const std::uint64_t bit = std::uint64_t{1} << (key & phaseMask);
    if (phases & bit) return;
    phases |= bit;
    keys.push_back(key);
}

void ReachSearch::explore(const std::vector<Player*>& fighters, const std::vector<Place>& starts) {
    seen.assign(static_cast<std::size_t>(columns) * rows, 0);
    for (Player* fighter : fighters) {
        // Whatever lies about is the fighter's already, so the items leave it alone and only teleporters act.
        fighter->inventory.health = 200;
        fighter->inventory.weaponsOwned.fill(1);
        fighter->inventory.ammo.fill(200);
    }
    // A full queue takes no more sounds, so fighters moved at once only read the sound bank.
    game.soundBank->requestCount = game.soundBank->requestCapacity;
    for (const Place& start : starts) {
        if (insideGrid(start.x, start.y)) visit(keyOf({start.x, start.y, 0, false}));
    }
    std::vector<Moves> moves;
    std::size_t done = 0;
    while (done < keys.size()) {
        const std::size_t batch = std::min(keys.size() - done, batchSize);
        moves.assign(batch, Moves{});
        // Small batches are not worth starting threads for: with 4 fighters, fewer than 256 states
        // are moved by the calling thread alone.
        const std::size_t workers = batch < fighters.size() * 64 ? 1 : fighters.size();
        // With 4 workers, worker 1 takes states 1, 5, 9 and so on. Each has its own fighter and
        // writes its own slots of moves, so the workers need no lock.
        auto work = [&](std::size_t worker) {
            for (std::size_t i = worker; i < batch; i += workers)
                moves[i] = movesFrom(*fighters[worker], keys[done + i]);
        };
        std::vector<std::thread> threads;
        for (std::size_t worker = 1; worker < workers; ++worker) threads.emplace_back(work, worker);
        work(0);
        // All workers must be done before the merge, because visit adds to keys, which they read.
        // Merging in batch order keeps the numbering independent of thread timing.
        for (std::thread& thread : threads) thread.join();
        for (std::size_t i = 0; i < batch; ++i) {
            // One entry for each state, in state order: the edges of state s run from edgeStart[s]
            // up to, not including, edgeStart[s + 1]. The entry added after the loop closes the
            // last range.
            edgeStart.push_back(static_cast<std::uint32_t>(edgeKeys.size()));
            const Moves& m = moves[i];
            for (int k = 0; k < m.count; ++k) {
                edgeKeys.push_back(m.to[k]);
                visit(m.to[k]);
            }
            for (int k = 0; k < m.teleporterCount; ++k) {
                touches.push_back({m.teleporters[k], static_cast<std::uint32_t>(done + i)});
            }
        }
        done += batch;
    }
    edgeStart.push_back(static_cast<std::uint32_t>(edgeKeys.size()));
}

ReachSearch::Moves ReachSearch::movesFrom(Player& fighter, std::uint32_t key) {
    const State from = stateOfKey(key);
    const ItemSet& items = *game.items;
    // The sprite is placed first because the ground test below asks the sprite.
    fighter.sprite.x = from.x;
    fighter.sprite.y = from.y;
    // The jump key only matters to a fighter standing on ground.
    const int jumpChoices = from.rise == 0 && fighter.sprite.touchesTerrain(TerrainSide::Below) ? 2 : 1;
    Moves moves;
    for (int direction = -1; direction <= 1; ++direction) {
        for (int jump = 0; jump < jumpChoices; ++jump) {
            // Position and controls are set anew for each choice, as the update before has changed
            // them.
            fighter.x = static_cast<float>(from.x);
            fighter.y = static_cast<float>(from.y);
            fighter.control = ControlState{};
            fighter.control.rise = static_cast<float>(from.rise);
            fighter.control.teleportCooldown = from.carried ? carriedPause : 0.0f;
            fighter.control.vertical = jump;
            fighter.control.direction = direction;
            fighter.update();
            bool carried = from.carried;
            // Asked before pickUp, which may move the fighter to the other end; afterwards its
            // position would no longer tell which teleporter it touched. A cooldown above zero
            // then shows that the ride took place.
            const int teleporter = teleporterAt(items, fighter.x, fighter.y);
            if (from.carried) {
                carried = teleporter >= 0;
            } else if (teleporter >= 0) {
                game.items->pickUp(fighter);
                carried = fighter.control.teleportCooldown > 0.0f;
                if (carried) moves.teleporters[moves.teleporterCount++] = teleporter;
            }
            // Positions are cut to whole pixels and the rise is held to 0 to 30, which keeps the
            // states finite and the phase within its six bits.
            const State to{static_cast<int>(fighter.x), static_cast<int>(fighter.y),
                           std::clamp(static_cast<int>(fighter.control.rise), 0, longestJump), carried};
            if (!insideGrid(to.x, to.y)) continue;
            const std::uint32_t next = keyOf(to);
            // A move that changes nothing, or ends where an earlier choice did, adds nothing to
            // reach or components.
            if (next == key || std::find(moves.to, moves.to + moves.count, next) != moves.to + moves.count) continue;
            moves.to[moves.count++] = next;
        }
    }
    return moves;
}

// Counts the phases seen at the place below this one: with phases 0, 5 and 11 seen, phase 11 has
// two below it and is the place's third entry. The key must have been visited.
std::uint32_t ReachSearch::stateOf(std::uint32_t key) const {
    const std::uint32_t place = key >> phaseBits;
    const std::uint64_t below = (std::uint64_t{1} << (key & phaseMask)) - 1;
    return stateOfRank[firstState[place] + static_cast<std::uint32_t>(std::popcount(seen[place] & below))];
}

// Tarjan's components, without recursion: each is numbered after every component it leads to.
void ReachSearch::findComponents() {
    firstState.assign(seen.size(), 0);
    std::uint32_t total = 0;
    for (std::size_t place = 0; place < seen.size(); ++place) {
        firstState[place] = total;
        total += static_cast<std::uint32_t>(std::popcount(seen[place]));
    }
    // States are numbered in the order they were found, while ranks follow place and phase; this
    // table leads from rank to number.
    stateOfRank.assign(total, 0);
    for (std::uint32_t state = 0; state < keys.size(); ++state) {
        const std::uint32_t key = keys[state];
        const std::uint32_t place = key >> phaseBits;
        const std::uint64_t below = (std::uint64_t{1} << (key & phaseMask)) - 1;
        stateOfRank[firstState[place] + static_cast<std::uint32_t>(std::popcount(seen[place] & below))] = state;
    }
    edges.resize(edgeKeys.size());
    for (std::size_t e = 0; e < edgeKeys.size(); ++e) edges[e] = stateOf(edgeKeys[e]);
    edgeKeys = {};

    const std::uint32_t n = static_cast<std::uint32_t>(keys.size());
    std::vector<std::uint32_t> order(n, unset), low(n, 0);
    std::vector<char> onStack(n, 0);
    std::vector<std::uint32_t> stack;
    // Stands in for one recursive call: the state and the next of its edges to follow. Depth then
    // costs heap memory and cannot overflow the call stack.
    struct Frame {
        std::uint32_t state;
        std::uint32_t nextEdge;
    };
    std::vector<Frame> calls;
    component.assign(n, unset);
    std::uint32_t counter = 0;
    for (std::uint32_t root = 0; root < n; ++root) {
        if (order[root] != unset) continue;
        calls.push_back({root, edgeStart[root]});
        order[root] = low[root] = counter++;
        stack.push_back(root);
        onStack[root] = 1;
        while (!calls.empty()) {
            Frame& frame = calls.back();
            const std::uint32_t u = frame.state;
            if (frame.nextEdge < edgeStart[u + 1]) {
                // The edge counter moves on before calls grows, since adding to calls may leave
                // the frame reference dangling.
                const std::uint32_t v = edges[frame.nextEdge++];
                if (order[v] == unset) {
                    order[v] = low[v] = counter++;
                    stack.push_back(v);
                    onStack[v] = 1;
                    calls.push_back({v, edgeStart[v]});
                } else if (onStack[v]) {
                    // Only states still on the stack count. One already taken off belongs to a
                    // finished component, and lowering the value for it would merge two that are
                    // separate.
                    low[u] = std::min(low[u], order[v]);
                }
                continue;
            }
            if (low[u] == order[u]) {
                std::uint32_t v;
                do {
                    v = stack.back();
                    stack.pop_back();
                    onStack[v] = 0;
                    // A component is numbered when it is finished, after those it leads to, so
                    // edges between components run from a higher number to a lower one.
                    component[v] = static_cast<std::uint32_t>(componentCount);
                } while (v != u);
                ++componentCount;
            }
            calls.pop_back();
            if (!calls.empty()) {
                const std::uint32_t parent = calls.back().state;
                low[parent] = std::min(low[parent], low[u]);
            }
        }
    }
}

void ReachSearch::spreadStarts(const std::vector<Place>& starts) {
    componentStarts.assign(componentCount, 0);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (!insideGrid(starts[i].x, starts[i].y)) continue;
        const std::uint32_t state = stateOf(keyOf({starts[i].x, starts[i].y, 0, false}));
        startStates.push_back(state);
        // Bit i stands for start i; from the 64th on, starts share bit 63.
        componentStarts[component[state]] |= std::uint64_t{1} << std::min<std::size_t>(i, 63);
    }
    // Components in the order that puts every one before those it leads to.
    std::vector<std::uint32_t> firstOf(componentCount + 1, 0);
    // Counts are kept one slot up so that the running sum gives first positions: sizes 2, 3, 1
    // become 0, 2, 5, 6.
    for (std::uint32_t c : component) ++firstOf[c + 1];
    for (int c = 0; c < componentCount; ++c) firstOf[c + 1] += firstOf[c];
    std::vector<std::uint32_t> byComponent(component.size());
    std::vector<std::uint32_t> fill(firstOf.begin(), firstOf.end() - 1);
    for (std::uint32_t state = 0; state < component.size(); ++state) byComponent[fill[component[state]]++] = state;
    // From the highest number down, whatever leads into a component has been handled before it.
    // Its mask is complete when it is passed on, and one sweep is enough.
    for (int c = componentCount - 1; c >= 0; --c) {
        const std::uint64_t reaching = componentStarts[c];
        for (std::uint32_t i = firstOf[c]; i < firstOf[c + 1]; ++i) {
            const std::uint32_t u = byComponent[i];
            for (std::uint32_t e = edgeStart[u]; e < edgeStart[u + 1]; ++e)
                componentStarts[component[edges[e]]] |= reaching;
        }
    }
}

void ReachSearch::findPits() {
    std::vector<char> leaves(componentCount, 0);
    std::vector<char> holdsStart(componentCount, 0);
    for (std::uint32_t u = 0; u < component.size(); ++u) {
        for (std::uint32_t e = edgeStart[u]; e < edgeStart[u + 1]; ++e) {
            if (component[edges[e]] != component[u]) leaves[component[u]] = 1;
        }
    }
    for (std::uint32_t state : startStates) holdsStart[component[state]] = 1;
    std::vector<char> inPit(seen.size(), 0);
    for (std::uint32_t u = 0; u < component.size(); ++u) {
        const std::uint32_t c = component[u];
        // No edge out and no start inside makes a pit. A component with a start is none even when
        // nothing leaves it, as its fighters can get back to that start.
        if (!leaves[c] && !holdsStart[c]) inPit[keys[u] >> phaseBits] = 1;
    }
    joinPitPlaces(inPit);
}

// A fighter stuck at a level's edge is a pit of its own in every state it got stuck in, one place each;
// the places one frame's step apart are one pit for whoever made the level.
void ReachSearch::joinPitPlaces(std::vector<char>& inPit) {
    std::vector<Place> waiting;
    for (std::size_t first = 0; first < inPit.size(); ++first) {
        if (!inPit[first]) continue;
        inPit[first] = 0;
        const Place start{static_cast<int>(first % columns), static_cast<int>(first / columns)};
        Pit pit{start, start};
        waiting.assign(1, start);
        while (!waiting.empty()) {
            const Place p = waiting.back();
            waiting.pop_back();
            pit.topLeft = {std::min(pit.topLeft.x, p.x), std::min(pit.topLeft.y, p.y)};
            pit.bottomRight = {std::max(pit.bottomRight.x, p.x), std::max(pit.bottomRight.y, p.y)};
            for (int y = p.y - longestStep; y <= p.y + longestStep; ++y) {
                for (int x = p.x - longestStep; x <= p.x + longestStep; ++x) {
                    if (!insideGrid(x, y) || !inPit[index(x, y)]) continue;
                    // Cleared when queued, so a place enters the list once. Places at x 100 and
                    // 106 in one row join; 107 would need another place in between.
                    inPit[index(x, y)] = 0;
                    waiting.push_back({x, y});
                }
            }
        }
        foundPits.push_back(pit);
    }
}

std::uint64_t ReachSearch::startsReaching(Place place) const {
    if (!insideGrid(place.x, place.y)) return 0;
    const std::size_t at = index(place.x, place.y);
    std::uint64_t reaching = 0;
    // Each round takes the lowest set bit and clears it: 0b1010 gives phase 1, then phase 3.
    for (std::uint64_t phases = seen[at]; phases; phases &= phases - 1) {
        const std::uint32_t key =
            (static_cast<std::uint32_t>(at) << phaseBits) | static_cast<std::uint32_t>(std::countr_zero(phases));
        reaching |= componentStarts[component[stateOf(key)]];
    }
    return reaching;
}

std::uint64_t ReachSearch::startsReaching(int itemIndex) const {
    const Item& item = game.items->records[itemIndex];
    std::uint64_t reaching = 0;
    const int reachX = static_cast<int>(ItemSet::reachX);
    const int reachY = static_cast<int>(ItemSet::reachY);
    for (int y = item.y - reachY; y <= item.y + reachY; ++y) {
        for (int x = item.x - reachX; x <= item.x + reachX; ++x) reaching |= startsReaching(Place{x, y});
    }
    // A ride happens within the frame that touches the teleporter, so the state recorded is the
    // one at the far end. The touches keep the state before the ride and count it as reaching the
    // teleporter.
    for (const Touch& touch : touches) {
        if (touch.item == itemIndex) reaching |= componentStarts[component[touch.state]];
    }
    return reaching;
}

#pragma once

#include <cstdint>
#include <vector>

class Player;

// Where a fighter of the loaded level can get to, found by running the game's own Player update and
// teleporters frame by frame at the nominal speed factor, from every start at once. A state is the
// fighter's place, what is left of its jump and whether a teleporter has just carried it; the game's
// teleporter pause is taken to end once the fighter has left every teleporter.
class ReachSearch {
public:
    static constexpr int columns = 1536;
    static constexpr int rows = 1153;  // the fighter may stand on the row below the level

    struct Place {
        int x;
        int y;
    };

    // Uses game.levelMap, game.items and game.soundBank, whose queue it fills. Each fighter moves states
    // on a thread of its own; they are left anywhere.
    ReachSearch(const std::vector<Player*>& fighters, const std::vector<Place>& starts);

    int stateCount() const { return static_cast<int>(keys.size()); }
    // Which starts reach a fighter anchored anywhere the item can be taken from: bit i for start i
    // (starts past 64 are not told apart).
    std::uint64_t startsReaching(int itemIndex) const;
    std::uint64_t startsReaching(Place place) const;
    // A stretch of places, in level pixels, that no fighter who gets there can leave for any start again;
    // places within one frame's step of each other make one pit, however many states hold them.
    struct Pit {
        Place topLeft;
        Place bottomRight;
    };
    const std::vector<Pit>& pits() const { return foundPits; }
    // Was a fighter anchored at this place in any state?
    bool reached(int x, int y) const { return seen[index(x, y)] != 0; }

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y) * columns + x; }
    std::uint32_t stateOf(std::uint32_t key) const;
    // Where one frame's six inputs take a state, and the teleporters that carried it.
    struct Moves {
        std::uint32_t to[6];
        int count = 0;
        int teleporters[6];
        int teleporterCount = 0;
    };
    void explore(const std::vector<Player*>& fighters, const std::vector<Place>& starts);
    static Moves movesFrom(Player& fighter, std::uint32_t key);
    void visit(std::uint32_t key);
    void findComponents();
    void spreadStarts(const std::vector<Place>& starts);
    void findPits();
    void joinPitPlaces(std::vector<char>& inPit);

    std::vector<std::uint64_t> seen;      // per place, one bit per phase (jump left x 2 + carried)
    std::vector<std::uint32_t> keys;      // states in the order found
    std::vector<std::uint32_t> edgeKeys;  // successors, state by state
    std::vector<std::uint32_t> edgeStart;
    std::vector<std::uint32_t> firstState;  // per place: the number of states at earlier places
    std::vector<std::uint32_t> stateOfRank;
    std::vector<std::uint32_t> edges;  // successors as state numbers
    std::vector<std::uint32_t> component;
    int componentCount = 0;
    std::vector<std::uint64_t> componentStarts;
    std::vector<std::uint32_t> startStates;
    std::vector<Pit> foundPits;
    // A teleporter that carried a fighter away from a state, which so reached it.
    struct Touch {
        int item;
        std::uint32_t state;
    };
    std::vector<Touch> touches;
};

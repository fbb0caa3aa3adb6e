/*
 * Copies what a frame changes between the global game and a snapshot's own arrays. take and
 * restore mirror each other field by field, so state added to one has to be added to the other.
 * Both reach the fighters through eachFighter, which gives a fighter the same slot in both
 * directions. restore writes into the objects that already exist and builds none, so the roster
 * and the items have to be those the snapshot was taken of.
 */
#include "match/match_snapshot.h"

#include <algorithm>
#include <cstring>

#include "fighters/bot_squad.h"
#include "match/frame_loop.h"
#include "world/level_map.h"
#include "world/terrain_log.h"

namespace {

SheetPlace placeOf(const SpriteSheet& sheet) {
    return SheetPlace{sheet.x, sheet.y, sheet.blend, sheet.frameColumn, sheet.frameRow, sheet.animPhase};
}

void putPlace(SpriteSheet& sheet, const SheetPlace& place) {
    sheet.x = place.x;
    sheet.y = place.y;
    sheet.blend = place.blend;
    sheet.frameColumn = place.frameColumn;
    sheet.frameRow = place.frameRow;
    sheet.animPhase = place.animPhase;
}

FighterState stateOf(const Player& p, int jumpLatch) {
    return FighterState{placeOf(p.sprite), p.control, p.inventory, p.x, p.y, p.speedScale, p.verticalScale,
                        jumpLatch};
}

// The jump latch is not written here: it lies in the bot's entry, not in the Player, so restore
// puts it back itself.
void putState(Player& p, const FighterState& s) {
    putPlace(p.sprite, s.sprite);
    p.control = s.control;
    p.inventory = s.inventory;
    p.x = s.x;
    p.y = s.y;
    p.speedScale = s.speedScale;
    p.verticalScale = s.verticalScale;
}

// The humans' slots first, then the bots'; the roster of a match never changes while it runs.
template <class Visit>
void eachFighter(Visit visit) {
    // An empty human slot is skipped but keeps its index, so bot 2 is at maxHumans + 2 whether one
    // human plays or several.
    for (int i = 0; i < maxHumans; ++i) {
        if (game.humans[i]) visit(i, *game.humans[i], nullptr);
    }
    for (int i = 0; i < game.bots->count; ++i) {
        BotEntry& bot = game.bots->entries[i];
        visit(maxHumans + i, *bot.player, &bot.jumpLatch);
    }
}

}  // namespace

MatchSnapshot::MatchSnapshot()
    : projectiles(new Projectile[Arsenal::capacity]), droplets(new BloodParticle[Particles::capacity]),
      effects(new Effect[EffectList::capacity]) {}

void MatchSnapshot::take(const FrameLoop& loop, bool withTerrain) {
    targetRate = game.targetRate;
    speedFactor = game.speedFactor;
    verticalFactor = game.verticalFactor;
    nextPlayerId = game.nextPlayerId;
    matchOver = game.matchOver;
    nightmare = game.nightmare;
    const LevelMap& map = *game.levelMap;
    cameraX = map.cameraX;
    cameraY = map.cameraY;
    random = game.random;
    formerHumans = loop.formerHumans;

    eachFighter([this](int slot, const Player& p, const int* latch) {
        // Humans come with a null latch and are stored with 0, which restore never writes
        // anywhere.
        fighters[slot] = stateOf(p, latch ? *latch : 0);
    });
    const ItemSet& itemSet = *game.items;
    itemSheet = placeOf(itemSet.sheet);
    // The item count is not stored. restore copies back as many records as the live set has then,
    // which relies on the count staying the same during a match.
    std::copy_n(itemSet.records.begin(), itemSet.count, items.begin());
    const Arsenal& arsenal = *game.arsenal;
    projectileSheet = placeOf(arsenal.sprite);
    projectileCount = arsenal.projectileCount;
    // Only the records in use are copied; what lies past the count in the snapshot's array is left
    // over and must not be read.
    std::copy_n(arsenal.projectiles.get(), projectileCount, projectiles.get());
    dropletCount = game.particles->count;
    std::copy_n(game.particles->records.get(), dropletCount, droplets.get());
    effectSheet = placeOf(game.effects->sheet);
    effectCount = game.effects->count;
    std::copy_n(game.effects->records.get(), effectCount, effects.get());
    hasScoreboard = game.scoreboard != nullptr;
    if (hasScoreboard) scores = game.scoreboard->entries;

    // Set before the early return, so a snapshot reused without terrain stops reporting the older
    // picture its buffer may still contain.
    terrainTaken = withTerrain;
    if (!withTerrain) return;
    if (!terrain) terrain = std::make_unique<std::uint8_t[]>(map.picture.byteCount());
    std::memcpy(terrain.get(), map.picture.bytes.get(), map.picture.byteCount());
}

void MatchSnapshot::restore(FrameLoop& loop) const {
    game.targetRate = targetRate;
    game.speedFactor = speedFactor;
    game.verticalFactor = verticalFactor;
    game.nextPlayerId = nextPlayerId;
    game.matchOver = matchOver;
    game.nightmare = nightmare;
    LevelMap& map = *game.levelMap;
    map.cameraX = cameraX;
    map.cameraY = cameraY;
    game.random = random;
    loop.formerHumans = formerHumans;

    eachFighter([this](int slot, Player& p, int* latch) {
        putState(p, fighters[slot]);
        if (latch) *latch = fighters[slot].jumpLatch;
    });
    ItemSet& itemSet = *game.items;
    putPlace(itemSet.sheet, itemSheet);
    std::copy_n(items.begin(), itemSet.count, itemSet.records.begin());
    Arsenal& arsenal = *game.arsenal;
    putPlace(arsenal.sprite, projectileSheet);
    arsenal.projectileCount = projectileCount;
    std::copy_n(projectiles.get(), projectileCount, arsenal.projectiles.get());
    game.particles->count = dropletCount;
    std::copy_n(droplets.get(), dropletCount, game.particles->records.get());
    putPlace(game.effects->sheet, effectSheet);
    game.effects->count = effectCount;
    std::copy_n(effects.get(), effectCount, game.effects->records.get());
    // A scoreboard is neither made nor removed here: the entries go back only when there was one
    // then and there is one now.
    if (hasScoreboard && game.scoreboard) game.scoreboard->entries = scores;

    // Without its own terrain the snapshot leaves the picture alone; SnapshotRing::restore has
    // already rewound it through the write log by then.
    if (!holdsTerrain()) return;
    std::memcpy(map.picture.bytes.get(), terrain.get(), map.picture.byteCount());
    // The copy above went straight into the picture's bytes. Unless all bands are marked changed,
    // the state hash would go on using band hashes of the replaced picture.
    map.bandChanged.fill(true);
    map.refreshGroundBits(0, 0, LevelMap::width - 1, LevelMap::height - 1);
    // What the log kept was written over by this older picture.
    if (map.writeLog) map.writeLog->forget();
}

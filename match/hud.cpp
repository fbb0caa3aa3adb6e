/*
 * Draws health and frags in every case, but ammunition and the weapon's name only while the weapon
 * is a valid index into the arsenal's table.
 */
#include "match/hud.h"

#include "fighters/arsenal.h"
#include "fighters/player.h"
#include "shell/game_state.h"
#include "world/game_font.h"

void drawHud(const Player& player, GameFont& font) {
    const Inventory& inventory = player.inventory;
    font.drawNumber(inventory.health, 230, 195, 15);
    const int weapon = inventory.weapon;
    if (weapon >= 0 && weapon < weaponCount) {
        const WeaponInfo& info = game.arsenal->weapons[weapon];
        // Ammunition is held per kind, so weapons of the same kind show one shared count.
        font.drawNumber(inventory.ammo[info.ammoKind], 5, 195, 15);
        font.drawText(game.arsenal->ammoKinds[info.ammoKind].name, 5, 170, 10);
        font.drawText(info.name, 90, 195, 10);
    }
    font.drawText("frags", 65, 30, 10);
    font.drawNumber(inventory.frags, 5, 30, 15);
}

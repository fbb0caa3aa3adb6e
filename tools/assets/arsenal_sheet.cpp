/*
 * Builds the 320 x 200 arsenal sheet in columns of 20 pixels, one per projectile kind or weapon.
 * Projectiles fill the rows at 0 and 10, weapons those at 20 and 30, the mirrored picture first.
 */
#include "tools/assets/sheets.h"
#include "tools/assets/weapon_art.h"

void writeArsenalSheet(const std::filesystem::path& file) {
    Picture sheet(320, 200);
    for (int kind = 0; kind < projectileKinds; ++kind) {
        const Picture right = projectilePicture(kind);
        sheet.paste(right.mirrored(), kind * 20, 0);
        sheet.paste(right, kind * 20, 10);
    }
    for (int weapon = 0; weapon < weaponCount; ++weapon) {
        const Picture right = weaponPicture(weapon);
        sheet.paste(right.mirrored(), weapon * 20, 20);
        sheet.paste(right, weapon * 20, 30);
    }
    sheet.writeBmp(file);
}

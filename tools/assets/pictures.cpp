/*
 * Runs the picture writers in turn over one base folder. Font and sheet paths are fixed here,
 * while skins and levels name their own files; an exception stops the remaining steps.
 */
#include "tools/assets/pictures.h"

#include "tools/assets/backdrop.h"
#include "tools/assets/fonts.h"
#include "tools/assets/levels.h"
#include "tools/assets/sheets.h"
#include "tools/assets/skins.h"

void writePictures(const std::filesystem::path& base) {
    writeMenuFont(base / "gfx/menu/police.bmp");
    writeGameFont(base / "gfx/police.bmp");
    writeMenuBackdrop(base / "gfx/menu/main.bmp");
    writeArsenalSheet(base / "effects/weaps.bmp");
    writeItemSheet(base / "effects/items.bmp");
    writeEffectSheet(base / "effects/effect.bmp");
    writeSkins(base);
    writeLevels(base, levelSourceFolder());
}

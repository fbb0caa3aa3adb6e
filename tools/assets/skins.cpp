#include "tools/assets/skins.h"

#include <array>
#include <cmath>
#include <sstream>

#include "tools/assets/skin_roster.h"

namespace {

using enum Headgear;
using enum BackGear;

// In roster order.
const std::array<FighterLook, skinRoster.size()> looks{{
    // rook: an armoured trooper with a pack
    {rgb(98, 116, 62), rgb(176, 156, 100), rgb(222, 172, 132), rgb(78, 94, 50), rgb(150, 255, 120),
     rgb(84, 62, 40), rgb(120, 100, 64), 1.15, 1.0, Helmet, Pack, true},
    // vexa: slim, magenta, a white ponytail
    {rgb(196, 52, 156), rgb(64, 222, 232), rgb(242, 204, 184), rgb(236, 236, 246), rgb(40, 40, 70),
     rgb(74, 32, 86), rgb(0, 0, 0), 0.85, 1.02, Ponytail, None, false},
    // brann: a heavy bearded brawler in red
    {rgb(196, 46, 38), rgb(176, 182, 196), rgb(204, 142, 102), rgb(206, 104, 40), rgb(30, 30, 40),
     rgb(64, 42, 30), rgb(0, 0, 0), 1.32, 1.0, Bald, None, true},
    // lumo: a spacer in a bubble helmet with a gold visor
    {rgb(234, 224, 160), rgb(244, 144, 44), rgb(230, 190, 160), rgb(244, 246, 250), rgb(255, 196, 60),
     rgb(150, 150, 160), rgb(200, 200, 210), 1.1, 0.95, Bubble, Pack, false},
    // kestrel: a lean flyer with a crested helmet and a red scarf
    {rgb(40, 156, 156), rgb(236, 236, 244), rgb(230, 190, 160), rgb(30, 96, 110), rgb(255, 222, 80),
     rgb(40, 50, 70), rgb(224, 52, 42), 0.9, 1.0, Crest, Scarf, false},
    // ozzie: a stocky mechanic in an orange suit and a cap
    {rgb(234, 124, 32), rgb(44, 56, 100), rgb(226, 170, 128), rgb(44, 56, 100), rgb(120, 224, 255),
     rgb(70, 50, 36), rgb(0, 0, 0), 1.15, 0.9, Cap, None, false},
    // taro: a hooded runner with red headband tails
    {rgb(44, 56, 120), rgb(214, 44, 44), rgb(222, 176, 136), rgb(34, 42, 90), rgb(20, 20, 30),
     rgb(30, 30, 50), rgb(214, 44, 44), 0.95, 1.0, Hood, Scarf, false},
    // mirek: the blue and white hero with an orange visor
    {rgb(52, 104, 214), rgb(232, 236, 246), rgb(228, 180, 140), rgb(236, 240, 250), rgb(255, 150, 40),
     rgb(40, 50, 90), rgb(0, 0, 0), 1.0, 1.02, Helmet, None, true},
    // sable: a cloaked shadow in charcoal and gold
    {rgb(78, 78, 96), rgb(232, 192, 84), rgb(214, 170, 140), rgb(62, 62, 78), rgb(255, 220, 120),
     rgb(46, 46, 56), rgb(130, 32, 44), 0.9, 1.05, Hood, Cape, false},
    // quill: a green punk with a yellow mohawk
    {rgb(72, 164, 72), rgb(244, 222, 60), rgb(204, 154, 112), rgb(250, 226, 60), rgb(30, 30, 30),
     rgb(60, 46, 36), rgb(0, 0, 0), 0.95, 0.98, Mohawk, None, false},
    // grendel: a hulking horned brute with a red glare
    {rgb(96, 114, 92), rgb(226, 214, 184), rgb(150, 170, 130), rgb(70, 62, 62), rgb(255, 64, 40),
     rgb(60, 56, 50), rgb(0, 0, 0), 1.35, 1.0, Horns, None, true},
    // nyx: a small violet scout with an antenna and a pink visor
    {rgb(114, 62, 196), rgb(255, 104, 206), rgb(230, 190, 170), rgb(64, 40, 110), rgb(255, 124, 224),
     rgb(40, 30, 60), rgb(0, 0, 0), 0.85, 0.9, Antenna, None, false},
}};

Picture sheetOf(const FighterLook& look) {
    Picture sheet(320, 200);
    for (int step = 0; step < walkSteps; ++step) {
        const Picture bare = fighterFrame(look, step, false);
        const Picture armed = fighterFrame(look, step, true);
        const int x = step * fighterFrameWidth;
        sheet.paste(bare.mirrored(), x, 0);
        sheet.paste(bare, x, 40);
        sheet.paste(armed.mirrored(), x, 80);
        sheet.paste(armed, x, 120);
    }
    return sheet;
}

// The fighter twice as large on a card in its own colours.
Picture previewOf(const FighterLook& look) {
    Picture preview(320, 200);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 50; ++x) {
            const double glow = 1.0 - std::min(1.0, std::hypot((x - 25) / 30.0, (y - 34) / 44.0));
            Colour c = mix(rgb(14, 14, 22), mix(look.suit, look.trim, 0.3) * 0.45, glow * glow);
            if (x == 0 || y == 0 || x == 49 || y == 79) c = mix(look.trim, rgb(20, 20, 30), 0.35);
            preview.set(x, y, c);
        }
    }
    preview.paste(fighterFrame(look, 3, false).enlarged(2), 0, 0);
    return preview;
}

}  // namespace

const FighterLook& fighterLook(int skin) { return looks.at(skin); }

void writeSkins(const std::filesystem::path& base) {
    const std::filesystem::path root = base.parent_path();
    std::ostringstream list;
    list << skinRoster.size() << "\n";
    for (std::size_t i = 0; i < skinRoster.size(); ++i) {
        const SkinDesign& skin = skinRoster[i];
        sheetOf(looks[i]).writeBmp(root / skinSheetPath(skin));
        previewOf(looks[i]).writeBmp(root / skinPreviewPath(skin));
        writeTextFile(root / skinFilePath(skin),
                      std::string(skin.name) + " " + skinSheetPath(skin) + " " + skinSamplePath(skin) + "\n");
        list << skin.name << " " << skinPreviewPath(skin) << " " << skinFilePath(skin) << "\n";
    }
    writeTextFile(base / "skins/skins.txt", list.str());
}

/*
 * Ties the game's sound numbers to the code that makes each sound, and lists the sound files by
 * path. makeMatchSound tries the spoken lines first, then the numbered runs of shots and
 * explosions, then the single sounds. Skin samples take their paths from the shared roster, the
 * same source the skin files use, so both name the same file.
 */
#include "tools/assets/sound_catalogue.h"

#include <stdexcept>

#include "audio/sound_files.h"
#include "tools/assets/skin_roster.h"
#include "tools/assets/sound_effects.h"
#include "tools/assets/sound_speech.h"
#include "tools/assets/sound_weapons.h"

namespace synth {

std::string announcerText(int number) {
    switch (number) {
        case sound::threeFragsLeft: return "three frags left";
        case sound::twoFragsLeft: return "two frags left";
        case sound::oneFragLeft: return "one frag left";
        case sound::takenLead: return "you have taken the lead";
        case sound::lostLead: return "you have lost the lead";
        case sound::perfect: return "perfect";
        // The empty string is the signal for a sound that is not spoken, so a spoken line must
        // never be empty.
        default: return "";
    }
}

Wave makeMatchSound(int number) {
    if (const std::string text = announcerText(number); !text.empty()) return speakAnnouncerLine(text);
    // Ten shots in a row: firstShot + 3 calls makeShot(3), and firstShot + 10 is already outside.
    if (number >= sound::firstShot && number < sound::firstShot + 10)
        return makeShot(number - sound::firstShot);
    if (number >= sound::firstExplosion && number < sound::firstExplosion + 5) {
        return makeExplosion(number - sound::firstExplosion);
    }
    switch (number) {
        case sound::badPain: return makePainCry(true);
        case sound::pain: return makePainCry(false);
        case sound::frag: return makeDeathCry();
        case sound::weaponPickup: return makeWeaponPickup();
        case sound::ammoPickup: return makeAmmoPickup();
        case sound::teleport: return makeTeleport();
        case sound::matchStart: return makeMatchStart();
        case sound::health: return makeHealthPickup();
        case sound::weaponChange: return makeWeaponChange();
        case sound::noAmmo: return makeNoAmmo();
        // A number without a maker stops with an exception instead of yielding a silent wave.
        default: throw std::out_of_range("no match sound " + std::to_string(number));
    }
}

std::vector<std::string> soundFilePaths() {
    // Numbered sounds come first, so a position in this list matches the same position in
    // sound::files.
    std::vector<std::string> paths(sound::files.begin(), sound::files.end());
    paths.emplace_back(sound::menuSample);
    for (const SkinDesign& skin : skinRoster) paths.push_back(skinSamplePath(skin));
    paths.emplace_back(sound::menuMusic);
    paths.emplace_back(sound::matchMusic);
    return paths;
}

}  // namespace synth

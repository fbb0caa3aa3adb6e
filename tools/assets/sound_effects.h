#pragma once

#include "tools/assets/skin_roster.h"
#include "tools/assets/sound_wave.h"

namespace synth {

// Cries: a hit (bad = the harder one), and the death cry of a kill.
Wave makePainCry(bool bad);
Wave makeDeathCry();

// Chimes and machine noises of the match.
Wave makeWeaponPickup();
Wave makeAmmoPickup();
Wave makeHealthPickup();
Wave makeTeleport();
Wave makeMatchStart();
Wave makeWeaponChange();
Wave makeNoAmmo();

// The blip of a menu selection move.
Wave makeMenuBlip();

// A skin's jump grunt; the voice pitch and the place in the roster make every skin sound its own.
Wave makeJump(const SkinDesign& skin, int rosterIndex);

}  // namespace synth

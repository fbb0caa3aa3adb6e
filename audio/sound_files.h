/*
 * Ties each sound number to its file: a constant is an index into files, and SoundBank loads the
 * files in that order, so the two must change together.
 */
#pragma once

#include <array>

// The numbered match sounds; callers queue these numbers.
namespace sound {
constexpr int badPain = 0;
constexpr int pain = 1;
constexpr int frag = 2;
// Weapon 3 sounds 6, the plasmagun file. The ten weapon files fill 3 to 12, so w must stay within
// 0..9.
constexpr int firstShot = 3;  // weapon w sounds firstShot + w
constexpr int weaponPickup = 13;
constexpr int ammoPickup = 14;
constexpr int teleport = 15;
constexpr int matchStart = 16;
// Five explosion files fill 17 to 21, so k runs from 0 to 4; a 5 would play the health sound.
constexpr int firstExplosion = 17;  // ammunition kind k explodes with firstExplosion + k
constexpr int health = 22;
constexpr int weaponChange = 23;
constexpr int noAmmo = 24;
constexpr int oneFragLeft = 25;
constexpr int twoFragsLeft = 26;
constexpr int threeFragsLeft = 27;
constexpr int takenLead = 28;
constexpr int lostLead = 29;
constexpr int perfect = 30;
// Also the number the first fighter's sample gets from addSample, and part of
// SoundBank::sampleCapacity.
constexpr int fixedCount = 31;

// Too many entries fail to compile, but too few leave null pointers at the end without an error,
// so raise fixedCount and add the file in one step.
constexpr std::array<const char*, fixedCount> files = {
    "base/sounds/pain/bpain.wav",     "base/sounds/pain/pain.wav",        "base/sounds/pain/frag.wav",
    "base/sounds/weap/gun.wav",       "base/sounds/weap/shotgun.wav",     "base/sounds/weap/digigun.wav",
    "base/sounds/weap/plasmagun.wav", "base/sounds/weap/glaunch.wav",     "base/sounds/weap/nailgun.wav",
    "base/sounds/weap/railgun.wav",   "base/sounds/weap/blaunch.wav",     "base/sounds/weap/rlaunch.wav",
    "base/sounds/weap/lightgun.wav",  "base/sounds/misc/weapon.wav",      "base/sounds/misc/ammo.wav",
    "base/sounds/misc/teleport.wav",  "base/sounds/misc/start.wav",       "base/sounds/exp/exp1.wav",
    "base/sounds/exp/exp2.wav",       "base/sounds/exp/exp3.wav",         "base/sounds/exp/exp4.wav",
    "base/sounds/exp/exp5.wav",       "base/sounds/misc/health.wav",      "base/sounds/misc/change.wav",
    "base/sounds/misc/noammo.wav",    "base/sounds/misc/1_frag.wav",      "base/sounds/misc/2_frags.wav",
    "base/sounds/misc/3_frags.wav",   "base/sounds/misc/takenlead.wav",   "base/sounds/misc/lostlead.wav",
    "base/sounds/misc/perfect.wav",
};

// These have no number and are opened by path, outside the SoundBank table.
constexpr const char* menuSample = "base/sounds/menu.wav";
constexpr const char* menuMusic = "base/sounds/intro.mp3";
constexpr const char* matchMusic = "base/sounds/zik.mp3";
}  // namespace sound

#pragma once

#include "tools/assets/picture.h"

constexpr int weaponCount = 10;
constexpr int projectileKinds = 5;

// The weapon as held facing right, 20 x 10: grip at the left where the hand is, muzzle at the right.
Picture weaponPicture(int weapon);
// The projectile of an ammunition kind flying right, 20 x 10.
Picture projectilePicture(int kind);

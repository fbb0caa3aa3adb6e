#pragma once

// Gives fighters that share a skin's name a number of their own, in id order: "rook", "rook 2", "rook 3",
// so that the frag table and the HUD tell them apart. The first of each name keeps it as it is.
void numberSharedNames();

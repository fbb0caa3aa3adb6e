#pragma once

class GameFont;
class Player;

// Health, ammunition, weapon and frags in a human player's view.
void drawHud(const Player& player, GameFont& font);

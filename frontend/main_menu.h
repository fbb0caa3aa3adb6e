#pragma once

// The root screen: new game, options, exit; exit shows the credits and waits for Escape.
void runMainMenu();

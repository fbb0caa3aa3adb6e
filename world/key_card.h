#pragma once

class Controls;

// A human's six keys over the view on a darkened card: whose they are, then each action and its key.
void drawKeyCard(const Controls& controls, const char* player);

#pragma once

class Controls;
struct HumanDevice;

// A human's six keys (or pad controls) over the view on a darkened card: whose they are, then each action
// and its key.
void drawKeyCard(const HumanDevice& device, const Controls& controls, const char* player);

#pragma once

// This machine's own input delay in a network match: how many frames after they are read its human's
// actions act. Chosen from the round trip at the start, and followed during the match one frame at a time,
// so that the others' rollbacks stay short while the route changes. A change needs the round trip past the
// next step by a margin for a while, and a while since the last change: jitter never makes it flap.
class InputDelay {
public:
    InputDelay() = default;
    InputDelay(double roundTripSeconds, double frameRate);

    // Once a frame, with the round trip as measured now. A shorter delay lets one of its human's samples
    // go, so it waits for a frame where `mayShorten` says that loses nothing. The change made: -1, 0 or 1.
    int follow(double roundTripSeconds, double nowSeconds, bool mayShorten);

    int frames() const { return current; }
    int lowest() const { return least; }
    int highest() const { return most; }
    int changes() const { return changed; }

private:
    // The delay the round trip asks for, in frames and fractions of one.
    double wanted(double roundTripSeconds) const;

    double rate = 1.0;
    int current = 0;
    int least = 0;
    int most = 0;
    int changed = 0;
    int pastWay = 0;  // the step the round trip asks for now: -1, 0 or 1
    double pastSince = 0.0;  // since when it has asked for that step
    double lastChange = -1.0;  // below 0: at the start
};

// The local input delay for a round trip: none on a local network, up to 2 frames far away.
int inputDelayFor(double roundTripSeconds, double frameRate);

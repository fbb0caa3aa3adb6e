#pragma once

// A held arrow steps again and again, as menus do everywhere: first after 0.4 s, then every 0.08 s, for as
// long as it stays down. Times are seconds from any one clock.
class KeyRepeat {
public:
    static constexpr double firstDelay = 0.4;
    static constexpr double interval = 0.08;

    // A press of an arrow starts its wait; any other press ends the repeat.
    void pressed(int code, double now);
    // The arrow that repeats now, or 0; held says whether it is still down. A late call (a slow frame)
    // gives one step, not a burst of the steps it missed.
    int due(double now, bool held);
    int key() const { return repeating; }

private:
    int repeating = 0;
    double next = 0.0;
};

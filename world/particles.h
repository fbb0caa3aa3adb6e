#pragma once

#include <memory>

struct BloodParticle {
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;  // positive upward
    int red = 0;      // added to the red of the screen pixel beneath
};

// The pool of blood droplets, live ones packed at the front in creation order.
class Particles {
public:
    static constexpr int capacity = 20000;

    Particles();

    // Up to n droplets at (x, y) when blood is on; a full pool drops the rest.
    void spawn(int x, int y, int spread, int n);
    void remove(int index);
    // Moves every droplet one frame and removes the dead ones in one stable pass.
    void update();
    // Lays stains into the level, drawing from the random sequence, once in every view.
    void stain();
    // Tints the view red beneath each droplet.
    void draw() const;

    std::unique_ptr<BloodParticle[]> records;
    int count = 0;
};

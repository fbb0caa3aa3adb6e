#pragma once

#include <memory>
#include <string>

#include "world/sprite_sheet.h"

struct Effect {
    int x = 0;
    int y = 0;
    int kind = 0;        // row of the effect sheet
    double frame = 0.0;  // integer part is the picture shown
};

// The running explosion animations, packed at the front in start order.
class EffectList {
public:
    static constexpr int capacity = 1000;

    // Throws DynamicError "could not load image PATH".
    explicit EffectList(const std::string& sheetPath);

    void spawn(int x, int y, int kind);
    void remove(int index);
    // Advances every effect and removes the finished ones in one stable pass.
    void update();
    // Leaves the sheet where drawing the effects leaves it: the state hash reads it.
    void placeInView();
    void draw() const;

    SpriteSheet sheet;
    std::unique_ptr<Effect[]> records;
    int count = 0;
};

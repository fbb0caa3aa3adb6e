#pragma once

#include "tools/assets/picture.h"

enum class Headgear { Helmet, Bubble, Bald, Ponytail, Crest, Cap, Hood, Mohawk, Horns, Antenna };
enum class BackGear { None, Pack, Cape, Scarf };

// What sets one fighter apart from the others: colours and silhouette.
struct FighterLook {
    Colour suit;
    Colour trim;
    Colour skin;
    Colour hair;   // hair, helmet or hood
    Colour visor;  // visor, goggles or eyes
    Colour boots;
    Colour gear;     // pack, cape or scarf
    double build;    // 0.85 slim .. 1.35 heavy
    double stature;  // 0.9 short .. 1.1 tall
    Headgear head;
    BackGear back;
    bool shoulderPads;
};

constexpr int fighterFrameWidth = 25;
constexpr int fighterFrameHeight = 40;
constexpr int walkSteps = 10;

// One 25 x 40 frame facing right, feet on the bottom row. Armed frames hold the arm out to the grip of the
// weapon, which the game draws at columns 20.. and rows 10..19 of the frame.
Picture fighterFrame(const FighterLook& look, int step, bool armed);

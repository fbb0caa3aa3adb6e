#pragma once

#include <string>

#include "shell/menu_sprite.h"

// The menu text, lower-case letters (cell rows 0 and 1) and digits and signs (rows 2 and 3), each in a
// normal and a highlighted style.
class MenuFont {
public:
    // Throws DynamicError "could not load image PATH".
    explicit MenuFont(const std::string& path);

    // Left edge at column x, glyph bottoms on row y - 1; cut at the canvas edge.
    void drawText(const char* text, int x, int y, Image& canvas, int highlighted);

    MenuSprite sprite;
};

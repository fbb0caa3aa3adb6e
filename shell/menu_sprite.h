#pragma once

#include <string>

#include "shell/image.h"

// A picture cut into equal cells, one of which is copied onto a 640 x 400 menu canvas, black transparent.
class MenuSprite {
public:
    // narrow 0: a 640 x 400 picture; narrow 1: 320 x 200. Throws DynamicError "could not load image PATH".
    MenuSprite(int cellWidth, int cellHeight, const std::string& path, int narrow);

    // Copies cell (column, row) with its bottom-left at (x, y); nothing is written outside the canvas.
    void draw(Image& canvas, int narrow) const;

    int cellWidth;
    int cellHeight;
    int x = 0;
    int y = 0;
    int column = 0;
    int row = 0;
    Image picture;
};

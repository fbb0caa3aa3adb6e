#include "shell/menu_sprite.h"

#include <algorithm>
#include <cstring>

MenuSprite::MenuSprite(int cellWidth, int cellHeight, const std::string& path, int narrow)
    : cellWidth(cellWidth), cellHeight(cellHeight), picture(640 - 320 * narrow, 400 - 200 * narrow, path) {}

// The picture knows its own width, so the caller's narrow flag is not needed to find a pixel.
void MenuSprite::draw(Image& canvas, int /*narrow*/) const {
    const int sourceLeft = column * cellWidth;
    const int sourceTop = row * cellHeight;
    const int top = y - cellHeight;
    // Keep to the part of the cell that lies on both the canvas and the picture.
    const int firstColumn = std::max({x, 0, x - sourceLeft});
    const int endColumn = std::min({x + cellWidth, canvas.width, x - sourceLeft + picture.width});
    const int firstRow = std::max({top, 0, top - sourceTop});
    const int endRow = std::min({y, canvas.height, top - sourceTop + picture.height});
    if (firstColumn >= endColumn) return;
    for (int r = firstRow; r < endRow; ++r) {
        const std::uint8_t* source =
            picture.bytes.get() + 3 * (static_cast<std::size_t>(picture.width) * (sourceTop + r - top) +
                                       sourceLeft + firstColumn - x);
        std::uint8_t* target =
            canvas.bytes.get() + 3 * (static_cast<std::size_t>(canvas.width) * r + firstColumn);
        for (int c = firstColumn; c < endColumn; ++c, source += 3, target += 3) {
            if (source[0] | source[1] | source[2]) std::memcpy(target, source, 3);
        }
    }
}

/*
 * Works out where a frame sits in a window or screen and copies its pixels to and from that place.
 * sizeWithin picks the size under either scaling, and fitWindow, placeFrame and screenScaling all
 * build on it. FrameEnlarger takes the resulting area in setLayout, which has to come before draw
 * or readBack, as both work from the stored sizes and shifts. draw looks up its source pixels in
 * tables made there, while readBack computes the matching output position for each frame pixel.
 */
#include "platform/frame_placement.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The largest size of the frame's shape within the room, at least a pixel each way.
Area shapeWithin(int roomWidth, int roomHeight, int frameWidth, int frameHeight) {
    // Cross-multiplying compares the two shapes without rounding, in 64 bits so the products fit.
    // A 320 x 200 frame in a 1000 x 800 room gives 200000 <= 256000, so the width is the limit and
    // the result is 1000 x 625.
    if (static_cast<long long>(roomWidth) * frameHeight <= static_cast<long long>(roomHeight) * frameWidth) {
        return {0, 0, roomWidth, std::max(1, frameHeight * roomWidth / frameWidth)};
    }
    return {0, 0, std::max(1, frameWidth * roomHeight / frameHeight), roomHeight};
}

// The frame's size in the room, as the scaling allows; wholeLimit caps the whole scale.
Area sizeWithin(int roomWidth, int roomHeight, int frameWidth, int frameHeight, Scaling scaling,
                int wholeLimit = 1 << 16) {
    // The integer divisions give 0 when the frame is larger than the room, which sends whole
    // scaling to shapeWithin too. The cap has no effect on fill, so a caller that wants one there
    // must shrink the room first.
    const int scale = std::min({wholeLimit, roomWidth / frameWidth, roomHeight / frameHeight});
    if (scaling == Scaling::fill || scale < 1) return shapeWithin(roomWidth, roomHeight, frameWidth, frameHeight);
    return {0, 0, frameWidth * scale, frameHeight * scale};
}

}  // namespace

Area fitWindow(int frameWidth, int frameHeight, Area usable, Borders borders, Scaling scaling) {
    // For a 320 x 200 frame this is min(1280 / 320, 800 / 200) = 4. A frame larger than the
    // preferred size still gets 1.
    const int largest =
        std::max(1, std::min(preferredWindowWidth / frameWidth, preferredWindowHeight / frameHeight));
    int roomWidth = std::max(1, usable.width - borders.left - borders.right);
    int roomHeight = std::max(1, usable.height - borders.top - borders.bottom);
    if (scaling == Scaling::fill) {
        roomWidth = std::min(roomWidth, frameWidth * largest);
        roomHeight = std::min(roomHeight, frameHeight * largest);
    }
    Area window = sizeWithin(roomWidth, roomHeight, frameWidth, frameHeight, scaling, largest);
    const int outerWidth = window.width + borders.left + borders.right;
    const int outerHeight = window.height + borders.top + borders.bottom;
    // The position is that of the client area: the outer window is centred, then the left and top
    // borders are stepped over. The max keeps the outer corner from moving left of or above the
    // usable area when the window is too large for it.
    window.x = usable.x + std::max(0, (usable.width - outerWidth) / 2) + borders.left;
    window.y = usable.y + std::max(0, (usable.height - outerHeight) / 2) + borders.top;
    return window;
}

Area placeFrame(int outputWidth, int outputHeight, int frameWidth, int frameHeight, Scaling scaling) {
    Area area = sizeWithin(outputWidth, outputHeight, frameWidth, frameHeight, scaling);
    area.x = (outputWidth - area.width) / 2;
    area.y = (outputHeight - area.height) / 2;
    return area;
}

Scaling screenScaling(int screenWidth, int screenHeight, int frameWidth, int frameHeight) {
    const Area whole = sizeWithin(screenWidth, screenHeight, frameWidth, frameHeight, Scaling::whole);
    const long long screen = static_cast<long long>(screenWidth) * screenHeight;
    const long long unused = screen - static_cast<long long>(whole.width) * whole.height;
    // Multiplying by 3 avoids a rounded division. A 320 x 200 frame on 1366 x 768 reaches scale 3
    // and leaves 473088 of 1049088 pixels unused, more than a third, so fill; on 1920 x 1080 scale
    // 5 leaves 473600 of 2073600, so whole.
    return unused * 3 > screen ? Scaling::fill : Scaling::whole;
}

void FrameEnlarger::setLayout(int width, int height, Area area, int red, int green, int blue) {
    frameWidth = width;
    frameHeight = height;
    target = area;
    redShift = red;
    greenShift = green;
    blueShift = blue;
    sourceColumn.resize(static_cast<std::size_t>(std::max(0, area.width)));
    // From 320 columns to 800, target columns 0 to 5 show frame columns 0, 0, 0, 1, 1, 2, so
    // blocks of three and two alternate. Rounding down keeps the result below `width`.
    for (int x = 0; x < area.width; ++x) sourceColumn[x] = x * width / area.width;
    sourceRow.resize(static_cast<std::size_t>(std::max(0, area.height)));
    for (int y = 0; y < area.height; ++y) sourceRow[y] = y * height / area.height;
}

void FrameEnlarger::draw(const std::uint8_t* frame, std::uint8_t* pixels, int pitchBytes) const {
    const std::size_t rowBytes = static_cast<std::size_t>(target.width) * 4;
    std::uint8_t* previous = nullptr;
    for (int y = 0; y < target.height; ++y) {
        std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(target.y + y) * pitchBytes + target.x * 4;
        // Rows that show the same frame row are copies of the first one.
        if (previous && sourceRow[y] == sourceRow[y - 1]) {
            std::memcpy(row, previous, rowBytes);
        } else {
            const std::uint8_t* source = frame + static_cast<std::size_t>(sourceRow[y]) * frameWidth * 3;
            auto* out = reinterpret_cast<std::uint32_t*>(row);
            for (int x = 0; x < target.width; ++x) {
                const std::uint8_t* pixel = source + sourceColumn[x] * 3;
                // The frame's bytes run blue, green, red, and the whole 32-bit pixel is assigned,
                // so bits outside the three colours become zero.
                out[x] = static_cast<std::uint32_t>(pixel[2]) << redShift |
                         static_cast<std::uint32_t>(pixel[1]) << greenShift |
                         static_cast<std::uint32_t>(pixel[0]) << blueShift;
            }
        }
        previous = row;
    }
}

void FrameEnlarger::readBack(const std::uint8_t* pixels, int pitchBytes, std::uint8_t* frame) const {
    // The first output row and column that show each frame row and column: the first at or after y * scale.
    for (int y = 0; y < frameHeight; ++y) {
        // Rounding up inverts the rounding down in setLayout for an enlarged frame. From 320 to
        // 800, frame column 1 is read at (800 + 319) / 320 = 3, the first output column that draw
        // gave it.
        const int outputY = target.y + (y * target.height + frameHeight - 1) / frameHeight;
        const std::uint8_t* rowStart = pixels + static_cast<std::ptrdiff_t>(outputY) * pitchBytes;
        const auto* row = reinterpret_cast<const std::uint32_t*>(rowStart);
        for (int x = 0; x < frameWidth; ++x) {
            const std::uint32_t value = row[target.x + (x * target.width + frameWidth - 1) / frameWidth];
            std::uint8_t* pixel = frame + (static_cast<std::size_t>(y) * frameWidth + x) * 3;
            pixel[0] = static_cast<std::uint8_t>(value >> blueShift);
            pixel[1] = static_cast<std::uint8_t>(value >> greenShift);
            pixel[2] = static_cast<std::uint8_t>(value >> redShift);
        }
    }
}

}  // namespace platform

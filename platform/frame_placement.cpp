#include "platform/frame_placement.h"

#include <algorithm>
#include <cstring>

namespace platform {

Area fitWindow(int frameWidth, int frameHeight, int usableWidth, int usableHeight, int decorationWidth,
               int decorationHeight) {
    const int largest =
        std::max(1, std::min(preferredWindowWidth / frameWidth, preferredWindowHeight / frameHeight));
    const int roomWidth = std::max(1, usableWidth - decorationWidth);
    const int roomHeight = std::max(1, usableHeight - decorationHeight);
    const int scale = std::min({largest, roomWidth / frameWidth, roomHeight / frameHeight});
    if (scale < 1) return {0, 0, roomWidth, roomHeight};
    return {0, 0, frameWidth * scale, frameHeight * scale};
}

Area placeFrame(int outputWidth, int outputHeight, int frameWidth, int frameHeight) {
    const int scale = std::min(outputWidth / frameWidth, outputHeight / frameHeight);
    int width = frameWidth * scale;
    int height = frameHeight * scale;
    if (scale < 1) {
        if (outputWidth * frameHeight <= outputHeight * frameWidth) {
            width = outputWidth;
            height = std::max(1, frameHeight * outputWidth / frameWidth);
        } else {
            height = outputHeight;
            width = std::max(1, frameWidth * outputHeight / frameHeight);
        }
    }
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

void FrameEnlarger::setLayout(int width, int height, Area area, int red, int green, int blue) {
    frameWidth = width;
    frameHeight = height;
    target = area;
    redShift = red;
    greenShift = green;
    blueShift = blue;
    sourceColumn.resize(static_cast<std::size_t>(std::max(0, area.width)));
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
                out[x] = static_cast<std::uint32_t>(pixel[2]) << redShift |
                         static_cast<std::uint32_t>(pixel[1]) << greenShift |
                         static_cast<std::uint32_t>(pixel[0]) << blueShift;
            }
        }
        previous = row;
    }
}

void FrameEnlarger::readBack(const std::uint8_t* pixels, int pitchBytes, std::uint8_t* frame) const {
    for (int y = 0; y < frameHeight; ++y) {
        const int outputY = target.y + y * target.height / frameHeight;
        const std::uint8_t* rowStart = pixels + static_cast<std::ptrdiff_t>(outputY) * pitchBytes;
        const auto* row = reinterpret_cast<const std::uint32_t*>(rowStart);
        for (int x = 0; x < frameWidth; ++x) {
            const std::uint32_t value = row[target.x + x * target.width / frameWidth];
            std::uint8_t* pixel = frame + (static_cast<std::size_t>(y) * frameWidth + x) * 3;
            pixel[0] = static_cast<std::uint8_t>(value >> blueShift);
            pixel[1] = static_cast<std::uint8_t>(value >> greenShift);
            pixel[2] = static_cast<std::uint8_t>(value >> redShift);
        }
    }
}

}  // namespace platform

#pragma once

// Reading helpers for the pictures the content tool writes.
#include <cstdint>
#include <filesystem>
#include <string>

#include "shell/image.h"

// The folder that holds the build's base/, written by kelvo-assets with the code under test: the tests run
// from it. Writing the pictures again in every test process cost seconds each under the sanitizers.
// Paths inside the files are relative to it.
inline std::filesystem::path generatedPictureRoot() { return std::filesystem::current_path(); }

inline const std::uint8_t* pixelAt(const Image& image, int x, int y) {
    return image.bytes.get() + (static_cast<std::size_t>(y) * image.width + x) * 3;
}

inline bool isInk(const Image& image, int x, int y) {
    const std::uint8_t* p = pixelAt(image, x, y);
    return p[0] != 0 || p[1] != 0 || p[2] != 0;
}

// Pixels that are not the transparent black inside a block of a picture.
inline int inkIn(const Image& image, int left, int top, int width, int height) {
    int count = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) count += isInk(image, x, y) ? 1 : 0;
    return count;
}

// Pixels that differ between two equally sized blocks of pictures.
inline int differenceBetween(const Image& a, int ax, int ay, const Image& b, int bx, int by, int width,
                             int height) {
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pixelAt(a, ax + x, ay + y);
            const std::uint8_t* q = pixelAt(b, bx + x, by + y);
            count += (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ? 1 : 0;
        }
    return count;
}

// Is the block the left-right mirror of the other one?
inline bool mirrorsEachOther(const Image& image, int ax, int ay, int bx, int by, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pixelAt(image, ax + x, ay + y);
            const std::uint8_t* q = pixelAt(image, bx + width - 1 - x, by + y);
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) return false;
        }
    return true;
}

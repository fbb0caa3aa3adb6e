/*
 * Writes 8-bit pixel buffers as PNG files through libpng. Both public functions hand their buffer
 * to writeRows and differ only in whether a pixel has three or four bytes.
 */
#include "tools/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

bool writeRows(const std::string& path, const std::uint8_t* bytes, int width, int height, bool alpha) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value, so a failure in a later
    // png call frees both structs and returns false.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    const int channels = alpha ? 4 : 3;
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_bgr(png);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row) {
        // Rows are packed without padding: at width 320 and 3 channels, row 2 starts at byte 1920.
        png_write_row(png, bytes + static_cast<std::size_t>(row) * width * channels);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const std::uint8_t* bgr, int width, int height) {
    return writeRows(path, bgr, width, height, false);
}

bool writePngWithAlpha(const std::string& path, const std::uint8_t* bgra, int width, int height) {
    return writeRows(path, bgra, width, height, true);
}

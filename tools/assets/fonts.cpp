/*
 * Makes two bitmap font sheets from one TrueType face. Each character is rendered large, its inked
 * area is measured, and it is averaged down into a fixed cell as coverage values, which are then
 * coloured with a gradient, a bright top edge and outline rings. A whole row shares one vertical
 * scale taken from a reference character, so letters keep their relative heights. Cells follow the
 * order of the character string, so a glyph is found by its index there.
 */
#include "tools/assets/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/dynamic_error.h"
#include "shell/glyphs.h"
#include "tools/assets/picture.h"

namespace {

constexpr const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Glyphs are drawn large and then averaged down, which gives clean edges at any cell size.
constexpr int renderSize = 160;

// How much of each pixel a glyph covers, 0..1.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<double> alpha;

    double at(int x, int y) const {
        // Everything outside counts as empty, so sampling and neighbour searches can run past the
        // edges without checks of their own.
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0;
        return alpha[static_cast<std::size_t>(y) * width + x];
    }
};

class FontFace {
public:
    FontFace() {
        // SDL_ttf is started only if it is not running yet, so a second face can be opened later
        // in the same program.
        if (TTF_WasInit() == 0 && TTF_Init() != 0) throw platform::DynamicError("could not start SDL_ttf");
        font_ = TTF_OpenFont(fontPath, renderSize);
        if (!font_) throw platform::DynamicError(std::string("could not open font ") + fontPath);
    }
    ~FontFace() { TTF_CloseFont(font_); }
    // The object owns the font handle, and a copy would close it a second time.
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int ascent() const { return TTF_FontAscent(font_); }

    // The glyph in a box of its advance by the font height, baseline at ascent().
    Coverage render(char character) const {
        SDL_Surface* drawn =
            TTF_RenderGlyph_Blended(font_, static_cast<Uint16>(character), SDL_Color{255, 255, 255, 255});
        if (!drawn) throw platform::DynamicError(std::string("could not draw glyph ") + character);
        // The conversion fixes the pixel layout, so the alpha read below is always the top byte of
        // a 32-bit value.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
        // Freed before the check, so a failed conversion does not leave the first surface behind.
        SDL_FreeSurface(drawn);
        if (!surface) throw platform::DynamicError("could not convert a glyph");
        Coverage result{surface->w, surface->h,
                        std::vector<double>(static_cast<std::size_t>(surface->w) * surface->h)};
        SDL_LockSurface(surface);
        for (int y = 0; y < surface->h; ++y) {
            // Rows are stepped by pitch in bytes, since a surface row may be longer than its
            // visible pixels.
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                              y * surface->pitch);
            for (int x = 0; x < surface->w; ++x)
                result.alpha[static_cast<std::size_t>(y) * surface->w + x] = (row[x] >> 24) / 255.0;
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
        return result;
    }

private:
    TTF_Font* font_ = nullptr;
};

// Where glyphs sit in their cells: the top of the reference glyph lands on topRow, the baseline on
// baselineRow.
struct CellLayout {
    int cellWidth;
    int cellHeight;
    double topRow;
    double baselineRow;
    double widthFactor;  // horizontal squeeze of every glyph
    double maxInkWidth;  // wide glyphs are squeezed further to fit
};

struct InkBounds {
    int left;
    int right;  // one past
    int top;
};

InkBounds inkBounds(const Coverage& glyph) {
    // Starts inside out, so a glyph without ink comes back with right <= left. Callers can use
    // that as the test for a blank.
    InkBounds bounds{glyph.width, 0, glyph.height};
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (glyph.at(x, y) <= 0.0) continue;
            bounds.left = std::min(bounds.left, x);
            bounds.right = std::max(bounds.right, x + 1);
            bounds.top = std::min(bounds.top, y);
        }
    }
    return bounds;
}

// The glyph averaged down into one cell.
Coverage fitIntoCell(const FontFace& face, char character, const CellLayout& layout, double verticalScale) {
    const Coverage big = face.render(character);
    const InkBounds ink = inkBounds(big);
    Coverage cell{layout.cellWidth, layout.cellHeight,
                  std::vector<double>(static_cast<std::size_t>(layout.cellWidth) * layout.cellHeight, 0.0)};
    // A blank such as a space becomes an empty cell. Going on would divide by an ink width of
    // zero.
    if (ink.right <= ink.left) return cell;
    const double inkWidth = ink.right - ink.left;
    // At a vertical scale of 0.25 and a width factor of 0.62, ink 120 wide would come out at 18.6.
    // With a limit of 16 the scale drops to 16 / 120, so only wide glyphs are squeezed harder.
    const double horizontalScale =
        std::min(verticalScale * layout.widthFactor, layout.maxInkWidth / inkWidth);
    // Centres the ink itself and ignores the side bearings of the font, so every glyph sits in the
    // middle of its cell.
    const double originX = (layout.cellWidth - inkWidth * horizontalScale) / 2.0;
    constexpr int samples = 8;
    for (int ty = 0; ty < layout.cellHeight; ++ty) {
        for (int tx = 0; tx < layout.cellWidth; ++tx) {
            double total = 0.0;
            // Each cell pixel takes 64 sample points and maps them back into the large glyph, with
            // the baseline row landing on the ascent. The average is the share of the pixel that
            // is covered.
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = tx + (sx + 0.5) / samples;
                    const double py = ty + (sy + 0.5) / samples;
                    const int hx = static_cast<int>(std::floor(ink.left + (px - originX) / horizontalScale));
                    const int hy = static_cast<int>(
                        std::floor(face.ascent() + (py - layout.baselineRow) / verticalScale));
                    total += big.at(hx, hy);
                }
            }
            cell.alpha[static_cast<std::size_t>(ty) * layout.cellWidth + tx] = total / (samples * samples);
        }
    }
    return cell;
}

double verticalScaleFor(const FontFace& face, char reference, const CellLayout& layout) {
    const InkBounds ink = inkBounds(face.render(reference));
    // If the reference rises 120 pixels above the baseline and the layout allows 30 rows, the
    // scale is 0.25. The reference needs ink above the baseline, or the divisor is not positive.
    return (layout.baselineRow - layout.topRow) / static_cast<double>(face.ascent() - ink.top);
}

// Colours of one glyph style: a fill graded from top to bottom, a bright top edge and rings of outline.
struct GlyphStyle {
    Colour top;
    Colour bottom;
    Colour shine;
    std::vector<Colour> rings;  // innermost first
};

int distanceToInk(const Coverage& glyph, int x, int y, int reach) {
    // One more than the reach stands for no ink nearby.
    int best = reach + 1;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (glyph.at(x + dx, y + dy) < 0.2) continue;
            // Subtracting 0.35 before rounding up makes the rings round: a direct neighbour gives
            // 1, a diagonal one (1.41) gives 2, and two steps diagonally (2.83) give 3.
            const int d = static_cast<int>(std::ceil(std::sqrt(dx * dx + dy * dy) - 0.35));
            best = std::min(best, d);
        }
    }
    return best;
}

void drawGlyph(Picture& sheet, const Coverage& glyph, int left, int top, const GlyphStyle& style,
               double fillTop, double fillBottom) {
    // One pixel of outline for each ring. With no rings the reach is 0 and nothing is drawn
    // outside the ink.
    const int reach = static_cast<int>(style.rings.size());
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const double c = glyph.at(x, y);
            // The gradient is tied to rows of the cell and not to the height of the glyph, so
            // short and tall letters have the same colour on the same row.
            const double t = std::clamp((y + 0.5 - fillTop) / (fillBottom - fillTop), 0.0, 1.0);
            Colour fill = mix(style.top, style.bottom, t);
            // A covered pixel with little or no ink above it is a top edge and takes 0.6 of the
            // shine.
            if (glyph.at(x, y - 1) < 0.35 && c >= 0.35) fill = mix(fill, style.shine, 0.6);
            if (c >= 0.2) {
                const Colour edge = style.rings.empty() ? fill : style.rings.front();
                // Thinly covered pixels blend towards the innermost ring, which smooths the edge
                // without transparency. Coverage 0.2 gives a quarter of the fill, and from 0.8 up
                // it is pure fill.
                sheet.set(left + x, top + y, mix(edge, fill, std::min(1.0, c * 1.25)));
                continue;
            }
            const int d = distanceToInk(glyph, x, y, reach);
            if (d >= 1 && d <= reach) sheet.set(left + x, top + y, style.rings[d - 1]);
        }
    }
}

void drawRow(Picture& sheet, const FontFace& face, const std::string& characters, const CellLayout& layout,
             double verticalScale, const GlyphStyle& style, int top, double fillTop, double fillBottom) {
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Coverage glyph = fitIntoCell(face, characters[i], layout, verticalScale);
        drawGlyph(sheet, glyph, static_cast<int>(i) * layout.cellWidth, top, style, fillTop, fillBottom);
    }
}

const std::string letters = "abcdefghijklmnopqrstuvwxyz";

}  // namespace

void writeMenuFont(const std::filesystem::path& file) {
    const FontFace face;
    // The reference letter spans rows 9 to 39, and the 11 rows below the baseline leave room for
    // descenders.
    const CellLayout layout{20, 50, 9.0, 39.0, 0.62, 16.0};
    const double scale = verticalScaleFor(face, 'l', layout);
    // Pale steel for the entries, glowing amber for the one selected.
    const GlyphStyle normal{
        rgb(236, 242, 252), rgb(128, 146, 178), rgb(255, 255, 255), {rgb(44, 52, 74), rgb(14, 16, 26)}};
    const GlyphStyle highlighted{rgb(255, 246, 170),
                                 rgb(236, 104, 14),
                                 rgb(255, 255, 230),
                                 {rgb(255, 150, 30), rgb(150, 42, 6), rgb(52, 10, 2)}};
    // Four rows of 50 pixels fill two hundred rows, and a row has room for 32 cells of 20 pixels,
    // so the extra glyphs must not exceed that number.
    Picture sheet(640, 400);
    drawRow(sheet, face, letters, layout, scale, normal, 0, 14.0, 40.0);
    drawRow(sheet, face, letters, layout, scale, highlighted, 50, 14.0, 40.0);
    const std::string extras(extraGlyphs);
    drawRow(sheet, face, extras, layout, scale, normal, 100, 14.0, 40.0);
    drawRow(sheet, face, extras, layout, scale, highlighted, 150, 14.0, 40.0);
    sheet.writeBmp(file);
}

void writeGameFont(const std::filesystem::path& file) {
    const FontFace face;
    const CellLayout digitLayout{15, 21, 3.0, 18.0, 0.95, 11.0};
    // Letters share the cell height of the digits but have a baseline three rows higher, which
    // leaves six rows for descenders.
    const CellLayout letterLayout{10, 21, 3.0, 15.0, 0.70, 7.0};
    const GlyphStyle digits{rgb(255, 244, 190), rgb(238, 164, 52), rgb(255, 255, 240), {rgb(30, 18, 8)}};
    const GlyphStyle words{rgb(246, 248, 255), rgb(172, 188, 214), rgb(255, 255, 255), {rgb(16, 20, 32)}};
    Picture sheet(320, 200);
    // Digits get their own scale from '0', and the minus sign follows as the eleventh cell. The
    // next rows start at 21 and 42, multiples of the cell height, so the rows do not overlap.
    drawRow(sheet, face, "0123456789-", digitLayout, verticalScaleFor(face, '0', digitLayout), digits, 0, 3.0,
            18.0);
    const double letterScale = verticalScaleFor(face, 'l', letterLayout);
    drawRow(sheet, face, letters, letterLayout, letterScale, words, 21, 6.0, 15.0);
    drawRow(sheet, face, std::string(extraGlyphs), letterLayout, letterScale, words, 42, 6.0, 15.0);
    sheet.writeBmp(file);
}

#pragma once

class Image;

// Both players' keys in the small in-match font, for the new game screen: a title and six lines each,
// stacked from row `top` down in a column 200 pixels wide at x. Without the in-match font, nothing.
void drawKeyLegend(Image& canvas, int x, int top);

// One line of the small in-match font on a menu canvas: character i at column x + 10 i, glyph bottoms on
// row y - 1; cut at the canvas edges.
void drawSmallText(Image& canvas, const char* text, int x, int y);

#pragma once

class Image;

// Both players' keys in the small in-match font, for the new game screen: a title and six lines each,
// stacked from row `top` down in a column 200 pixels wide at x. Without the in-match font, nothing.
void drawKeyLegend(Image& canvas, int x, int top);

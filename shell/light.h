#pragma once

// The darkness pass: a copy of a picture lit around a centre, pushed about by the brightness steps of one
// channel. Three forms give the same bytes; the game picks the fastest this processor runs, once at start-up.

#include "shell/image.h"

// Dest may be a picture of its own or a quarter of a larger one.
using LightPass = void (*)(const Image& source, PixelRows dest, int cx, int cy, int channel);

// One pixel at a time through the product table: runs on any processor.
void lightScalar(const Image& source, PixelRows dest, int cx, int cy, int channel);

// Sixteen pixels at a time with SSSE3; the table's few products that fall below exact v * k / 255 are kept.
// Only to be called when vectorLightAvailable().
void lightVector(const Image& source, PixelRows dest, int cx, int cy, int channel);
bool vectorLightAvailable();

// Thirty-two pixels at a time with AVX2, the same arithmetic and fix-ups, the channel picked out once a row.
// Only to be called when wideLightAvailable().
void lightWide(const Image& source, PixelRows dest, int cx, int cy, int channel);
bool wideLightAvailable();

LightPass fastestLightPass();

// Colour channels of the command line's files and pictures as bytes, and corner colours as the
// host packs them: red in the lowest byte, then green, blue and alpha in the highest.
#pragma once

#include <stdint.h>

// What a corner holds when nothing gave it a colour: opaque white, which therefore reads as no
// colour (a file of such corners is written without colours; the view shows the material's).
constexpr uint32_t kNoCornerColor = 0xFFFFFFFFu;

// A channel in [0, 1] as the nearest byte, 0 to 255: below 0 (and NaN) gives 0, 1 and above 255.
uint32_t NearestColorByte(float channel);

// rgb in [0, 1] as a corner colour: each channel its nearest byte, alpha opaque.
uint32_t PackedOpaqueColor(const float rgb[3]);

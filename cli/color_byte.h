// Colour channels of the command line's files and pictures as bytes.
#pragma once

#include <stdint.h>

// A channel in [0, 1] as the nearest byte, 0 to 255: below 0 (and NaN) gives 0, 1 and above 255.
uint32_t NearestColorByte(float channel);

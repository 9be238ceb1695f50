// Packed corner colours and their float form. Pure: no host calls.
#pragma once

#include <stdint.h>

// Four channels in [0, 1] nominally; channel 0 is the packed colour's lowest byte.
struct ColorChannels {
  float channel[4];
};

// Each channel: byte / 255.0 in double, stored as float32. PackColor(UnpackColor(c)) == c.
ColorChannels UnpackColor(uint32_t packed);

// Each channel: (channel * 255.0 + 0.5) in double, truncated toward zero, low 8 bits (two's
// complement, so -1 gives 0xFF); channel k into byte k. Values outside [0, 1] wrap, at any
// magnitude; NaN and infinities give byte 0. Never an undefined conversion.
uint32_t PackColor(const ColorChannels& channels);

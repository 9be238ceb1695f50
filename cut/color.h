// Packed corner colours and their float form.
#pragma once

#include <stdint.h>

// Four channels in [0, 1] nominally; channel 0 is the packed colour's lowest byte.
struct ColorChannels {
  float channel[4];
};

// Each channel: byte / 255.0, as float32.
ColorChannels UnpackColor(uint32_t packed);

// Each channel: (channel * 255.0 + 0.5) truncated toward zero, low 8 bits. Values outside [0, 1]
// wrap; values beyond the integer range, infinities and NaN give a defined byte.
uint32_t PackColor(const ColorChannels& channels);

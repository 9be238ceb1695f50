/*
 * Clamps a channel before rounding, so NaN never reaches lround.
 */
#include "cli/color_byte.h"

#include <cmath>

uint32_t NearestColorByte(float channel) {
  if (!(channel > 0.0f)) return 0;
  if (channel >= 1.0f) return 255;
  return static_cast<uint32_t>(std::lround(channel * 255.0f));
}
